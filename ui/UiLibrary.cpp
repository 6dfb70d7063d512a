// The UI library: widgets, panels and the main window, on top of the core library.
