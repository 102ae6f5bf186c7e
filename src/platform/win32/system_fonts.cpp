#include "platform/system_fonts.h"

#include <windows.h>
#include <dwrite_2.h>

#include <mutex>
#include <string>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

// The toolkit keeps its own default faces here; Segoe UI Symbol, in the
// Fonts folder of wherever Windows is installed (the shared folder, also
// under Remote Desktop), is the symbol face.
SystemFonts find_system_fonts() {
    SystemFonts s;
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (n > 0 && n < MAX_PATH) s.symbols = utf8_from_wide(std::wstring(folder, n) + L"\\Fonts\\seguisym.ttf");
    return s;
}

namespace {

template <class T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// One character as the text DirectWrite's font fallback maps: no locale, no
// number substitution, left to right. It lives on the caller's stack, so
// counting references is moot.
class OneCharacter final : public IDWriteTextAnalysisSource {
public:
    explicit OneCharacter(char32_t cp) {
        if (cp > 0xFFFF) {
            text_[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            text_[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            length_ = 2;
        } else {
            text_[0] = static_cast<wchar_t>(cp);
            length_ = 1;
        }
    }
    UINT32 length() const { return length_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDWriteTextAnalysisSource)) {
            *out = static_cast<IDWriteTextAnalysisSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 pos, const WCHAR** text, UINT32* len) override {
        *text = pos < length_ ? text_ + pos : nullptr;
        *len = pos < length_ ? length_ - pos : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 pos, const WCHAR** text, UINT32* len) override {
        *text = pos > 0 && pos <= length_ ? text_ : nullptr;
        *len = pos > 0 && pos <= length_ ? pos : 0;
        return S_OK;
    }
    DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
        return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 pos, UINT32* len, const WCHAR** locale) override {
        *locale = L"";
        *len = pos < length_ ? length_ - pos : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 pos, UINT32* len, IDWriteNumberSubstitution** sub) override {
        *sub = nullptr;
        *len = pos < length_ ? length_ - pos : 0;
        return S_OK;
    }

private:
    wchar_t text_[2] = {};
    UINT32 length_ = 0;
};

// The system's font fallback, made once and kept, with its factory, for the
// life of the process; null where DirectWrite offers none (before Windows 8.1).
IDWriteFontFallback* system_fallback() {
    static IDWriteFontFallback* fallback = [] {
        IDWriteFontFallback* f = nullptr;
        IDWriteFactory2* factory = nullptr;
        if (SUCCEEDED(::DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory2),
                                            reinterpret_cast<IUnknown**>(&factory))))
            factory->GetSystemFontFallback(&f);
        return f;
    }();
    return fallback;
}

// The path of a face's file when it is a file on a disk.
std::optional<FontFile> file_of(IDWriteFontFace* face) {
    UINT32 count = 0;
    if (FAILED(face->GetFiles(&count, nullptr)) || count == 0) return std::nullopt;
    Com<IDWriteFontFile> file;
    count = 1;
    if (FAILED(face->GetFiles(&count, file.out())) || !file) return std::nullopt;
    Com<IDWriteFontFileLoader> loader;
    Com<IDWriteLocalFontFileLoader> local;
    const void* key = nullptr;
    UINT32 key_size = 0;
    if (FAILED(file->GetLoader(loader.out())) ||
        FAILED(loader->QueryInterface(__uuidof(IDWriteLocalFontFileLoader), reinterpret_cast<void**>(local.out()))) ||
        FAILED(file->GetReferenceKey(&key, &key_size)))
        return std::nullopt;
    UINT32 length = 0;
    if (FAILED(local->GetFilePathLengthFromKey(key, key_size, &length))) return std::nullopt;
    std::wstring path(length + 1, L'\0');
    if (FAILED(local->GetFilePathFromKey(key, key_size, path.data(), length + 1))) return std::nullopt;
    path.resize(length);
    return FontFile{utf8_from_wide(path), static_cast<int>(face->GetIndex())};
}

}  // namespace

// DirectWrite's fallback answers as fontconfig does on Linux: the face the
// system draws the character with, asked for next to a monospace family.
std::optional<FontFile> find_fallback_font(char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    static std::mutex lock;
    std::lock_guard g(lock);
    IDWriteFontFallback* fallback = system_fallback();
    if (!fallback) return std::nullopt;
    OneCharacter text(cp);
    UINT32 mapped = 0;
    Com<IDWriteFont> font;
    FLOAT scale = 1;
    if (FAILED(fallback->MapCharacters(&text, 0, text.length(), nullptr, L"Consolas", DWRITE_FONT_WEIGHT_NORMAL,
                                       DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, &mapped, font.out(),
                                       &scale)) ||
        !font || mapped == 0)
        return std::nullopt;
    BOOL has = FALSE;
    if (FAILED(font->HasCharacter(cp, &has)) || !has) return std::nullopt;
    Com<IDWriteFontFace> face;
    if (FAILED(font->CreateFontFace(face.out()))) return std::nullopt;
    return file_of(face.p);
}

}  // namespace orvane::platform
