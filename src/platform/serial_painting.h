#pragma once

// Keeps Qt's raster painting in the GUI thread.
//
// Qt 6.4 splits a large fill, image conversion or smooth scaling into rows handed to the global thread pool and
// waits for them: every panel, background and picture of a widget the board paints wakes the pool's threads (one per
// core), and on a shared machine with many cores waking them costs more than the fill (about a tenth of a
// 200-widget board's start). Qt does the work itself when the calling thread is one of the pool's; while this is
// enabled, the program's executable answers QThreadPool::contains() so for the GUI thread when QtGui asks about the
// global pool. Everything else is asked of Qt as before.
class SerialPainting {
public:
    static void setEnabled(bool enabled);
    static bool enabled();
};
