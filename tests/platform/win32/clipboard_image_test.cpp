/*
 * Checks clipboard_offers_image against the real system clipboard. A one-pixel device-independent
 * bitmap placed there must count as an image. Unicode text placed there afterwards must not.
 */
#include "platform/clipboard_image.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

using orvane::platform::clipboard_offers_image;

namespace {

// Replaces the clipboard's content with one block of the format; the
// clipboard needs an owner window for that.
bool put_on_clipboard(UINT format, const void* bytes, std::size_t size) {
    // A message-only window serves as clipboard owner and is never shown.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!owner || !OpenClipboard(owner)) return false;
    // Emptying drops every earlier format, so the second put leaves only the text, not text beside
    // the bitmap.
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    // Once SetClipboardData succeeds, the system owns the block, so it is not freed here.
    const bool put = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    DestroyWindow(owner);
    return put;
}

}  // namespace

TEST(ClipboardImage, ABitmapCountsTextDoesNot) {
    BITMAPINFOHEADER dib{};
    dib.biSize = sizeof dib;
    dib.biWidth = 1;
    dib.biHeight = 1;
    dib.biPlanes = 1;
    dib.biBitCount = 32;
    // The header plus 4 bytes for the single 32-bit pixel.
    unsigned char bytes[sizeof dib + 4] = {};
    std::memcpy(bytes, &dib, sizeof dib);
    ASSERT_TRUE(put_on_clipboard(CF_DIB, bytes, sizeof bytes));
    EXPECT_TRUE(clipboard_offers_image());

    const wchar_t text[] = L"not a picture";
    ASSERT_TRUE(put_on_clipboard(CF_UNICODETEXT, text, sizeof text));
    EXPECT_FALSE(clipboard_offers_image());
}
