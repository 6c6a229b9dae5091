#pragma once
// The connections from the frame to the subsystems above it: the factories of the child windows, the openers
// by name, the undo commands and the database step. The entry point installs them once before start-up; a test
// that drives the whole program installs the same.

void InstallProgramHooks();
