// Code to the first slot that holds it. Codes below 65,536 (nearly every character of a font and
// of a text) are found by two array lookups, in pages of 256 codes made as codes come; any other
// code through a hash map. Only the pages a font uses are made and cleared: a whole array of
// 65,536 slots, filled twice, took longer than reading a small font.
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
        if (InArray(code)) {
            if (FPageOf.empty()) return -1;
            const int32_t page = FPageOf[static_cast<size_t>(code) >> kPageBits];
            return page < 0 ? -1 : FSlots[Entry(page, code)];
        }
        const auto it = FHigh.find(code);
        return it == FHigh.end() ? -1 : it->second;
    }
    // Records the slot unless the code has one already.
    void Add(int32_t code, int slot) {
        if (Find(code) < 0) Set(code, slot);
    }
    void Set(int32_t code, int slot) {
        if (!InArray(code)) {
            FHigh[code] = slot;
            return;
        }
        if (FPageOf.empty()) FPageOf.assign(ArrayCodes >> kPageBits, -1);
        int32_t& page = FPageOf[static_cast<size_t>(code) >> kPageBits];
        if (page < 0) {
            page = static_cast<int32_t>(FSlots.size() >> kPageBits);
            FSlots.resize(FSlots.size() + kPageSize, -1);
        }
        FSlots[Entry(page, code)] = slot;
    }
    void Erase(int32_t code) {
        if (!InArray(code)) {
            FHigh.erase(code);
        } else if (!FPageOf.empty()) {
            const int32_t page = FPageOf[static_cast<size_t>(code) >> kPageBits];
            if (page >= 0) FSlots[Entry(page, code)] = -1;
        }
    }
    void Clear() {
        // The pages are kept: a font is loaded into them again right after.
        std::fill(FSlots.begin(), FSlots.end(), -1);
        FHigh.clear();
    }

private:
    static constexpr int kPageBits = 8;
    static constexpr size_t kPageSize = size_t{1} << kPageBits;
    static bool InArray(int32_t code) { return code >= 0 && code < ArrayCodes; }
    static size_t Entry(int32_t page, int32_t code) {
        return (static_cast<size_t>(page) << kPageBits) +
               (static_cast<size_t>(code) & (kPageSize - 1));
    }
    std::vector<int32_t>
        FPageOf;  // each page of codes to its place in FSlots, or -1; empty at first
    std::vector<int32_t> FSlots;  // the pages made, one after the other
    std::unordered_map<int32_t, int> FHigh;
};

}  // namespace lettering
