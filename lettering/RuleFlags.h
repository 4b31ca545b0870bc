// The rule flags of the lettering settings in one table, for everything that names them: the
// options panel's boxes and their labels (language files address both), the session's keys, the
// font loader clearing them, and the command line's words.
#pragma once

#include "BldEngine.h"

namespace lettering {

enum class TRuleGroup { None, Horizontal, Vertical };

struct TRuleFlag {
    bool TLetteringSettings::*Field;
    // The field's name: the session's key for the flag and the name `--info` prints.
    const char* Name;
    TRuleGroup Group;
    // Its word in the command line's `--hrules` / `--vrules` lists (empty outside the groups).
    const char* Word;
    // The options panel's box of the flag and the label beside it (nothing for full width, which
    // the font alone selects).
    const char* Box;
    const char* Label;
};

// In declared order.
inline constexpr TRuleFlag RuleFlags[] = {
    {&TLetteringSettings::UniversalSmushH, "UniversalSmushH", TRuleGroup::Horizontal, "universal",
     "CBUniversalSmushH", "LabelKerningUniversal"},
    {&TLetteringSettings::HardblankH, "HardblankH", TRuleGroup::Horizontal, "hardblank",
     "CBHardblankH", "LabelKerningHardblank"},
    {&TLetteringSettings::EqualH, "EqualH", TRuleGroup::Horizontal, "equal", "CBEqualH",
     "LabelKerningEqual"},
    {&TLetteringSettings::LowlineH, "LowlineH", TRuleGroup::Horizontal, "lowline", "CBLowLineH",
     "LabelKerningLowline"},
    {&TLetteringSettings::HierarchyH, "HierarchyH", TRuleGroup::Horizontal, "hierarchy",
     "CBHierarchyH", "LabelKerningHierarchy"},
    {&TLetteringSettings::PairH, "PairH", TRuleGroup::Horizontal, "pair", "CBPairH",
     "LabelKerningPair"},
    {&TLetteringSettings::BigXH, "BigXH", TRuleGroup::Horizontal, "bigx", "CBBigXH",
     "LabelKerningBigX"},
    {&TLetteringSettings::FullWidth, "FullWidth", TRuleGroup::None, "", "", ""},
    {&TLetteringSettings::Kerning, "Kerning", TRuleGroup::None, "", "CBKerning", "LabelKerning"},
    {&TLetteringSettings::UniversalSmushV, "UniversalSmushV", TRuleGroup::Vertical, "universal",
     "CBUniversalSmushV", "LabelFittingUniversal"},
    {&TLetteringSettings::EqualV, "EqualV", TRuleGroup::Vertical, "equal", "CBEqualV",
     "LabelFittingEqual"},
    {&TLetteringSettings::LowlineV, "LowlineV", TRuleGroup::Vertical, "lowline", "CBLowlineV",
     "LabelFittingLowline"},
    {&TLetteringSettings::HierarchyV, "HierarchyV", TRuleGroup::Vertical, "hierarchy",
     "CBHierarchyV", "LabelFittingHierarchy"},
    {&TLetteringSettings::MiddleLowV, "MiddleLowV", TRuleGroup::Vertical, "middlelow",
     "CBMiddleLowV", "LabelFittingMiddleLow"},
    {&TLetteringSettings::SupersmushV, "SupersmushV", TRuleGroup::Vertical, "supersmush",
     "CBSupersmushV", "LabelFittingSupersmush"},
    {&TLetteringSettings::Fitting, "Fitting", TRuleGroup::None, "", "CBFitting", "LabelFitting"},
};

}  // namespace lettering
