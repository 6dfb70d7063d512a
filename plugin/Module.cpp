// Module entry points: filled in with the filter source.
