// The saver's end gives the screen back before anything else: the X server
// lets go of the grabs and takes the windows away as soon as the program's
// connection to it ends, and nothing else the program does on its way out
// (closing a file, whose file system may not answer) must come first.
#pragma once

namespace zelvo {

// Ends the connection to the X server at once. Says nothing to the server
// and waits for nothing, so it serves where the server or a file system
// does not answer, and in a signal handler too. Nothing of the display may
// be used afterwards.
void hang_up_display();

// From now on, a signal that ends the program hangs up the display first
// and then ends the program as the signal would have. Signals that the
// launcher ignores stay ignored.
void hang_up_display_on_ending_signals();

}  // namespace zelvo
