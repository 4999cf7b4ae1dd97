// The saver takes no input method. It only counts keys and never needs
// composed text, while an input method may keep a key to itself (a dead key,
// Compose) or, as a server that stops answering, hold the saver at the next
// key. Without one every key press reaches the saver as it was pressed, and
// nothing reads the input method's files (compose tables) while the screen
// is taken.
#pragma once

namespace zelvo {

// From now on no input method is opened in this program. Call before the
// display is opened; the options dialog, which takes text, keeps its own.
void refuse_input_method();

}  // namespace zelvo
