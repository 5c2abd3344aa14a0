#pragma once

#include <functional>

class AppPaths;
class BoardLock;
class QWidget;

// Runs the program: start-up, the board, the event loop. True when the event loop ended with status 0.
// `watchBoard`, when given, is called with the board just before the event loop runs (the start-up benchmark
// watches for the first paint through it).
bool velmora_main(int argc, char** argv, const std::function<void(QWidget& board)>& watchBoard = {});

// Connected to the application's aboutToQuit: releases the Dock icon window and asks the loop to end.
bool shutdown_application();

// Takes the board's lock. When another copy holds it (or it cannot be taken), says so in a message box and
// returns false: the caller ends without touching any file.
bool claimBoard(BoardLock& lock, const AppPaths& paths);
