#include "terminal/view/keys.h"

#include <GLFW/glfw3.h>

namespace orvane::view {

int modifier_code(int mods) {
    return 1 + ((mods & GLFW_MOD_SHIFT) ? 1 : 0) + ((mods & GLFW_MOD_ALT) ? 2 : 0) + ((mods & GLFW_MOD_CONTROL) ? 4 : 0);
}

namespace {

// Cursor keys and Home/End: the final letter.
char cursor_final(int key) {
    switch (key) {
        case GLFW_KEY_UP: return 'A';
        case GLFW_KEY_DOWN: return 'B';
        case GLFW_KEY_RIGHT: return 'C';
        case GLFW_KEY_LEFT: return 'D';
        case GLFW_KEY_HOME: return 'H';
        case GLFW_KEY_END: return 'F';
        case GLFW_KEY_KP_5: return 'E';  // Begin, the keypad's middle key without NumLock
        default: return 0;
    }
}

// Editing keys and F5-F12: the number before the tilde.
int tilde_number(int key) {
    switch (key) {
        case GLFW_KEY_INSERT: return 2;
        case GLFW_KEY_DELETE: return 3;
        case GLFW_KEY_PAGE_UP: return 5;
        case GLFW_KEY_PAGE_DOWN: return 6;
        case GLFW_KEY_F5: return 15;
        case GLFW_KEY_F6: return 17;
        case GLFW_KEY_F7: return 18;
        case GLFW_KEY_F8: return 19;
        case GLFW_KEY_F9: return 20;
        case GLFW_KEY_F10: return 21;
        case GLFW_KEY_F11: return 23;
        case GLFW_KEY_F12: return 24;
        default: return 0;
    }
}

// The keypad with NumLock off is a second block of navigation keys (its
// middle key is Begin, which stays itself); with NumLock on its digits come
// as text.
int keypad_navigation(int key, int mods) {
    if (mods & GLFW_MOD_NUM_LOCK) return key;
    switch (key) {
        case GLFW_KEY_KP_8: return GLFW_KEY_UP;
        case GLFW_KEY_KP_2: return GLFW_KEY_DOWN;
        case GLFW_KEY_KP_4: return GLFW_KEY_LEFT;
        case GLFW_KEY_KP_6: return GLFW_KEY_RIGHT;
        case GLFW_KEY_KP_7: return GLFW_KEY_HOME;
        case GLFW_KEY_KP_1: return GLFW_KEY_END;
        case GLFW_KEY_KP_9: return GLFW_KEY_PAGE_UP;
        case GLFW_KEY_KP_3: return GLFW_KEY_PAGE_DOWN;
        case GLFW_KEY_KP_0: return GLFW_KEY_INSERT;
        case GLFW_KEY_KP_DECIMAL: return GLFW_KEY_DELETE;
        default: return key;
    }
}

// The keypad's Enter and operators in application keypad mode (DECKPAM):
// the final letter of ESC O X.
char application_keypad_final(int key) {
    switch (key) {
        case GLFW_KEY_KP_ENTER: return 'M';
        case GLFW_KEY_KP_MULTIPLY: return 'j';
        case GLFW_KEY_KP_ADD: return 'k';
        case GLFW_KEY_KP_SUBTRACT: return 'm';
        case GLFW_KEY_KP_DIVIDE: return 'o';
        default: return 0;
    }
}

}  // namespace

bool application_keypad_key(int key, int mods, bool application_keypad) {
    return application_keypad && !(mods & GLFW_MOD_NUM_LOCK) && application_keypad_final(key) != 0;
}

std::string key_bytes(int key, int mods, bool application_cursor, bool application_keypad) {
    if (application_keypad_key(key, mods, application_keypad)) {
        const int m = modifier_code(mods);
        return "\x1bO" + (m > 1 ? std::to_string(m) : std::string()) + application_keypad_final(key);
    }
    key = keypad_navigation(key, mods);
    if (key == GLFW_KEY_KP_5 && (mods & GLFW_MOD_NUM_LOCK)) return {};
    const int m = modifier_code(mods);
    const bool ctrl = mods & GLFW_MOD_CONTROL, shift = mods & GLFW_MOD_SHIFT;
    if (char x = cursor_final(key)) {
        if (m > 1) return "\x1b[1;" + std::to_string(m) + x;
        return std::string(application_cursor ? "\x1bO" : "\x1b[") + x;
    }
    if (int n = tilde_number(key)) {
        if (m > 1) return "\x1b[" + std::to_string(n) + ";" + std::to_string(m) + "~";
        return "\x1b[" + std::to_string(n) + "~";
    }
    switch (key) {
        case GLFW_KEY_F1: return "\x1bOP";
        case GLFW_KEY_F2: return "\x1bOQ";
        case GLFW_KEY_F3: return "\x1bOR";
        case GLFW_KEY_F4: return "\x1bOS";
        case GLFW_KEY_ESCAPE: return "\x1b";
        case GLFW_KEY_TAB: return shift ? "\x1b[Z" : "\t";
        case GLFW_KEY_BACKSPACE: return ctrl ? "\x17" : "\x7f";
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return "\r";
        case GLFW_KEY_SPACE: return ctrl ? std::string(1, '\0') : std::string();
        default: break;
    }
    // Every other key sends a control code only with Ctrl and without Shift.
    if (!ctrl || shift) return {};
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, static_cast<char>(key - GLFW_KEY_A + 1));
    switch (key) {
        case GLFW_KEY_BACKSLASH: return "\x1c";
        case GLFW_KEY_LEFT_BRACKET: return "\x1b";
        case GLFW_KEY_RIGHT_BRACKET: return "\x1d";
        default: return {};
    }
}

}  // namespace orvane::view
