.pragma library
// The dialogs module's icons (StandardIcon) and buttons (StandardButton) that the program's
// messages use, for the documents that describe a message before the module is read.
var icon = { warning: 2, question: 4 };
var button = { ok: 0x00000400, yes: 0x00004000, discard: 0x00800000 };
