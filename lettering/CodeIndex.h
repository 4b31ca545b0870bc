// Code to the first slot that holds it. Codes below 65,536 (nearly every character of a font and
// of a text) are found by an array lookup; any other code through a hash map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lettering {

class TCodeIndex {
public:
    static constexpr int32_t ArrayCodes = 65536;

    int Find(int32_t code) const {
        if (InArray(code)) return FLow.empty() ? -1 : FLow[static_cast<size_t>(code)];
        const auto it = FHigh.find(code);
        return it == FHigh.end() ? -1 : it->second;
    }
    // Records the slot unless the code has one already.
    void Add(int32_t code, int slot) {
        if (Find(code) < 0) Set(code, slot);
    }
    void Set(int32_t code, int slot) {
        if (InArray(code)) {
            if (FLow.empty()) FLow.assign(ArrayCodes, -1);
            FLow[static_cast<size_t>(code)] = slot;
        } else {
            FHigh[code] = slot;
        }
    }
    void Erase(int32_t code) {
        if (!InArray(code))
            FHigh.erase(code);
        else if (!FLow.empty())
            FLow[static_cast<size_t>(code)] = -1;
    }
    void Clear() {
        // The array is kept: a font is loaded into it again right after.
        if (!FLow.empty()) std::fill(FLow.begin(), FLow.end(), -1);
        FHigh.clear();
    }

private:
    static bool InArray(int32_t code) { return code >= 0 && code < ArrayCodes; }
    std::vector<int32_t> FLow;  // empty until a code below 65,536 is recorded
    std::unordered_map<int32_t, int> FHigh;
};

}  // namespace lettering
