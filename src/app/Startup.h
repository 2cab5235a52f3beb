#pragma once

// Initialises the application, creates the main window, runs the message loop; the exit code.
int RunProgram(int argc, char *argv[]);
