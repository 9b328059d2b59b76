// The editor layer: the main window, frames, tables and dialogs of the program.
