// The application both test mains run the tests under: the program's own,
// offscreen.
#pragma once

#include <memory>

class TApplication;

std::unique_ptr<TApplication> MakeTestApplication(int& argc, char** argv);
