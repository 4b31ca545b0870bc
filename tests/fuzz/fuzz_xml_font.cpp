// An XML font loaded and lettered; saved again, it must load back and letter the same way.
#include <cstdint>
#include <memory>

#include "EngineError.h"
#include "FuzzCommon.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;

const Text kSample = U"Hello, World! {[(<_|/\\>)]} \u00c4\u00f6\u00df 0123\r\n~`'\"#$%&*+-=?@^ \u2603";

Text Lettered(TBldEngine& engine) {
    engine.SetColorizeText(false);
    return engine.LetterText(kSample, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteFile("font.xml", {reinterpret_cast<const char*>(data), size});
    auto font = std::make_unique<TBldEngine>();
    if (!font->LoadFontFile(path)) return 0;
    const Text lettered = Lettered(*font);
    const std::string saved = fuzz::FilePath("saved.xml");
    try {
        font->SaveFontAsXml(saved);
    } catch (const lettering::TEngineError&) {
        return 0;  // a value that would not read back, refused with a message
    }
    TBldEngine back;
    fuzz::Check(back.LoadFontFile(saved), "a saved XML font does not load");
    fuzz::Check(Lettered(back) == lettered, "a saved XML font letters differently");
    return 0;
}
