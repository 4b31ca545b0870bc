// An XML font loaded and lettered; saved again, it must load back and letter the same way.
#include <cstdint>
#include <memory>

#include "FuzzCommon.h"

using lettering::TBldEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteFile("font.xml", {reinterpret_cast<const char*>(data), size});
    auto font = std::make_unique<TBldEngine>();
    if (!font->LoadFontFile(path)) return 0;
    fuzz::SavedLettersTheSame(*font, fuzz::Lettered(*font), "saved.xml",
                              [](TBldEngine& e, const std::string& p) { e.SaveFontAsXml(p); });
    return 0;
}
