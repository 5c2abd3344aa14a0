#pragma once

// Runs the program: start-up, the board, the event loop. True when the event loop ended with status 0.
bool velmora_main(int argc, char** argv);

// Connected to the application's aboutToQuit: releases the Dock icon window and asks the loop to end.
bool shutdown_application();
