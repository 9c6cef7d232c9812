// --present-test: the run's last picture, as the window would show it, drawn off-screen by the
// presenter into a PNG file.
#pragma once

#include <string>

namespace port {

class Port;

// False with the presenter's message (or SDL's error) when the picture could not be drawn. A
// PNG file that cannot be written is not a failure.
bool PresentTest(const Port& port, std::string& message);

}  // namespace port
