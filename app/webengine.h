#pragma once

// Prepares Qt WebEngine before the application object exists: shared GL contexts, and no
// Chromium sandbox when running as root (Chromium refuses to start as root with it).
void prepareWebEngine();
