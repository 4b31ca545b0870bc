// A FIGfont, plain or zip-packed, loaded and lettered; saved as an XML font and as a FIGfont, each
// must load back and letter the same text the same way.
#include <cstdint>
#include <memory>

#include "EngineError.h"
#include "FuzzCommon.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;

const Text kSample = U"Hello, World! {[(<_|/\\>)]} \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df 0123\r\n~`'\"#$%&*+-=?@^ \u2603";

Text Lettered(TBldEngine& engine) {
    engine.SetColorizeText(false);
    return engine.LetterText(kSample, false);
}

// Saves with the writer; when it takes the font, the file must letter as the font does.
template <class Save>
void SavedLettersTheSame(TBldEngine& font, const Text& lettered, const char* name, Save save) {
    const std::string path = fuzz::FilePath(name);
    try {
        save(font, path);
    } catch (const lettering::TEngineError&) {
        return;  // a value the format cannot hold, refused with a message
    }
    TBldEngine back;
    fuzz::Check(back.LoadFontFile(path), "a saved font does not load");
    fuzz::Check(Lettered(back) == lettered, "a saved font letters differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteFile("font.flf", {reinterpret_cast<const char*>(data), size});
    auto font = std::make_unique<TBldEngine>();
    if (!font->LoadFontFile(path)) return 0;
    const Text lettered = Lettered(*font);
    SavedLettersTheSame(*font, lettered, "saved.xml",
                        [](TBldEngine& e, const std::string& p) { e.SaveFontAsXml(p); });
    SavedLettersTheSame(*font, lettered, "saved.flf",
                        [](TBldEngine& e, const std::string& p) { e.SaveFontAsFlf(p); });
    return 0;
}
