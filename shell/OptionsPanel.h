// The "Glyfor Drive" tab ("TBGlyforDrive"): the lettering options. Every control changes its
// setting through the document and then emits SettingChanged, upon which the main window
// letters again; a loaded font sets the panel (DoAfterOpenFile).
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "WindowContext.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPixmap;
class TFontDocument;
class TSession;
class TSpinEdit;
namespace lettering {
struct TLetteringSettings;
struct TRuleFlag;
}  // namespace lettering

class TOptionsPanel : public QWidget {
    Q_OBJECT

public:
    TOptionsPanel(TFontDocument& document, QWidget* parent = nullptr);

    bool LetteringEnabled() const;
    // False while a font opens: the options are then being set from it and nothing is lettered.
    bool FontReady() const { return FFontReady; }
    void SetFontReady(bool ready) { FFontReady = ready; }
    // False while one option handler sets another control.
    bool OptionsSettled() const { return FOptionsSettled; }
    // True once a font that kerns by default was loaded in this run.
    bool KerningFontSeen() const { return FKerningFontSeen; }
    void SetWallpaper(const QPixmap& picture);
    // Every lettering option, kept in and taken from the session.
    void SaveSession(TSession& session) const;
    void RestoreSession(const TSession& session);

public slots:
    void InitStartValues();
    void CBKerningClick();
    void CBFittingClick();
    void CBSmushCompatibilityClick();
    void SEHorizontalSpringChange();
    void SEVerticalSpringChange();
    void CBPrintDirectionClick();
    void CBTextReverseClick();
    void CBMarkInsertedLinesClick();
    void CBLetteringClick();
    // The Edit menu's and the pop-up menu's "Enable lettering": the box changes state.
    void MenuEnableLetteringClick();
    void EnableLettering(bool enabled);
    void DoAfterOpenFile();

signals:
    void SettingChanged();

private:
    QList<QCheckBox*> HorizontalRuleBoxes() const;
    QList<QLabel*> HorizontalRuleLabels() const;
    QList<QCheckBox*> VerticalRuleBoxes() const;
    // The rule boxes with the session keys that keep them.
    std::vector<std::pair<QString, QCheckBox*>> RuleBoxesByKey() const;
    QList<QLabel*> VerticalRuleLabels() const;
    QCheckBox* RuleBox(const lettering::TRuleFlag& flag) const;
    // Changes the document's lettering settings as the panel's controls say.
    void ChangeSettings(const std::function<void(lettering::TLetteringSettings&)>& change);
    static void SetSpinWarning(TSpinEdit* spin, bool warning);
    // The lettering switch follows the document when another window turned it.
    void FollowDocumentSettings();

    TFontDocument& FDocument;
    bool FOptionsSettled = true;
    bool FFontReady = false;
    bool FKerningFontSeen = false;

    QLabel* ImgTbFontDrive;
    QCheckBox* CBKerning;
    QLabel* LabelKerning;
    TSpinEdit* SEHorizontalSpring;
    QLabel* LabelHorizontalSpring;
    QCheckBox* CBUniversalSmushH;
    QLabel* LabelKerningUniversal;
    QCheckBox* CBLowLineH;
    QLabel* LabelKerningLowline;
    QCheckBox* CBEqualH;
    QLabel* LabelKerningEqual;
    QCheckBox* CBHierarchyH;
    QLabel* LabelKerningHierarchy;
    QCheckBox* CBPairH;
    QLabel* LabelKerningPair;
    QCheckBox* CBHardblankH;
    QLabel* LabelKerningHardblank;
    QCheckBox* CBBigXH;
    QLabel* LabelKerningBigX;
    QFrame* PanelSepFontDrive01;
    QCheckBox* CBFitting;
    QLabel* LabelFitting;
    TSpinEdit* SEVerticalSpring;
    QLabel* LabelVerticalSpring;
    QCheckBox* CBUniversalSmushV;
    QLabel* LabelFittingUniversal;
    QCheckBox* CBLowlineV;
    QLabel* LabelFittingLowline;
    QCheckBox* CBEqualV;
    QLabel* LabelFittingEqual;
    QCheckBox* CBHierarchyV;
    QLabel* LabelFittingHierarchy;
    QCheckBox* CBMiddleLowV;
    QLabel* LabelFittingMiddleLow;
    QCheckBox* CBSupersmushV;
    QLabel* LabelFittingSupersmush;
    QFrame* PanelSepFontDrive02;
    QLabel* LabelKorvaFontDriveOptions;
    QCheckBox* CBPrintDirection;
    QLabel* LabelRightToLeft;
    QCheckBox* CBTextReverse;
    QLabel* LabelInverse;
    QCheckBox* CBMarkInsertedLines;
    QLabel* LabelShowLineSpring;
    QCheckBox* CBLettering;
    QLabel* LabelEnableLettering;
};
