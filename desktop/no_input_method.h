// The program takes no input method. The saver only counts keys and the
// options dialog takes no text: neither needs composed text, while an input
// method may keep a key to itself (a dead key, Compose) or, as a server that
// stops answering, hold the program as it opens the display or at the next
// key. Without one every key press reaches the program as it was pressed,
// and nothing reads the input method's files (compose tables).
#pragma once

namespace zelvo {

// From now on no input method is opened in this program. Call before the
// display is opened.
void refuse_input_method();

}  // namespace zelvo
