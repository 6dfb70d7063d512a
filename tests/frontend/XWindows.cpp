// Kept apart from the Qt code: Xlib's macros (None, Bool, Status, Unsorted) collide with
// Qt's names.

#include "XWindows.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace KelvoraProbe {
namespace {

Display* display()
{
    // Opened once and kept until the process ends: the probe asks many times and the
    // host may still be drawing when the module is unloaded.
    static Display* connection = XOpenDisplay(nullptr);
    return connection;
}

// The title as toolkits set it today (_NET_WM_NAME, UTF-8), else the old WM_NAME in
// whatever encoding it carries; XFetchName reads only Latin-1 titles.
std::string windowName(Display* dpy, Window window)
{
    const Atom utf8Name = XInternAtom(dpy, "_NET_WM_NAME", False);
    for (Atom property : {utf8Name, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                               &remaining, &data) == Success
            && data) {
            std::string text(reinterpret_cast<const char*>(data), format == 8 ? items : 0);
            XFree(data);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

} // namespace

std::vector<XTopLevel> xTopLevels()
{
    std::vector<XTopLevel> out;
    Display* dpy = display();
    if (!dpy)
        return out;
    // Whatever the host's toolkit has sent must have reached the server before it is asked.
    XSync(dpy, False);
    Window root = DefaultRootWindow(dpy);
    Window rootReturn = 0;
    Window parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootReturn, &parentReturn, &children, &count))
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        XTopLevel w;
        w.id = children[i];
        XWindowAttributes attributes;
        if (XGetWindowAttributes(dpy, children[i], &attributes)) {
            w.viewable = attributes.map_state == IsViewable;
            w.width = attributes.width;
            w.height = attributes.height;
        }
        w.name = windowName(dpy, children[i]);
        Window owner = 0;
        if (XGetTransientForHint(dpy, children[i], &owner))
            w.transientFor = owner;
        out.push_back(std::move(w));
    }
    if (children)
        XFree(children);
    return out;
}

} // namespace KelvoraProbe
