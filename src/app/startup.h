#pragma once

class AppPaths;
class BoardLock;

// Runs the program: start-up, the board, the event loop. True when the event loop ended with status 0.
bool velmora_main(int argc, char** argv);

// Connected to the application's aboutToQuit: releases the Dock icon window and asks the loop to end.
bool shutdown_application();

// Takes the board's lock. When another copy holds it (or it cannot be taken), says so in a message box and
// returns false: the caller ends without touching any file.
bool claimBoard(BoardLock& lock, const AppPaths& paths);
