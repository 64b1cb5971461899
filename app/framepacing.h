#pragma once

// Before the application object exists: a window's new frame is begun as soon as the events on
// hand have been handled, not 5 ms later, as Qt's platform plugins do by default where the
// desktop gives no frame signal of its own. With the threaded render loop the render thread
// keeps the pace of the screen's refresh, so nothing runs faster than the screen, and every click
// and key shows its result those 5 ms sooner. A value set in the environment is kept.
void prepareFramePacing();
