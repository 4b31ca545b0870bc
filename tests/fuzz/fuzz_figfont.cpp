// A FIGfont, plain or zip-packed, loaded and lettered; saved as an XML font and as a FIGfont, each
// must load back and letter the same text the same way.
#include <cstdint>
#include <memory>

#include "FuzzCommon.h"

using lettering::TBldEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteFile("font.flf", {reinterpret_cast<const char*>(data), size});
    auto font = std::make_unique<TBldEngine>();
    if (!font->LoadFontFile(path)) return 0;
    const lettering::Text lettered = fuzz::Lettered(*font);
    fuzz::SavedLettersTheSame(*font, lettered, "saved.xml",
                              [](TBldEngine& e, const std::string& p) { e.SaveFontAsXml(p); });
    fuzz::SavedLettersTheSame(*font, lettered, "saved.flf",
                              [](TBldEngine& e, const std::string& p) { e.SaveFontAsFlf(p); });
    return 0;
}
