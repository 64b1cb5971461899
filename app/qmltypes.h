#pragma once

// Registers the backend classes as UI types, in the program's fixed order, together with the
// platform singletons (deployment settings and the desktop door). The program and the QML test
// runner both call it.
void registerQmlTypes();
