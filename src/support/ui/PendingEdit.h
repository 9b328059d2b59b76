// The one rule every editor of typed text follows: it shows what the model
// holds, and what is typed besides is pending. One apply per editor answers
// whether the typed text went into the model, was refused and why, or there
// was nothing to apply; a refusal is told through the editor's TPendingEdit.
#pragma once

#include <QString>

#include <optional>

class QWidget;

// What an apply of typed text did.
struct TApplyResult {
    enum TKind { NothingToDo, Applied, Refused };
    TKind Kind = NothingToDo;
    QString Reason;  // why the text was refused, as the user is told

    static TApplyResult Nothing() { return {}; }
    static TApplyResult Done() { return {Applied, QString()}; }
    static TApplyResult Refusal(const QString& reason) { return {Refused, reason}; }
    bool Ok() const { return Kind != Refused; }
};

// While one lives, typed text is applied on the way to another page or
// object: a refusal already told for the same text is not told again, and
// the user stays where the text is.
class TApplyOnTheWay {
public:
    TApplyOnTheWay();
    ~TApplyOnTheWay();
    TApplyOnTheWay(const TApplyOnTheWay&) = delete;
    TApplyOnTheWay& operator=(const TApplyOnTheWay&) = delete;
    static bool Active();
};

// Where the user goes when an apply's text is refused: back to the editor
// that holds it, unless the gesture under way told another refusal before the
// apply began. Then the user stays at the text told, and this one waits in
// its editor, untold, for a gesture of its own.
class TRefusalFocus {
public:
    TRefusalFocus();
    void ReturnTo(QWidget* editor) const;

private:
    bool m_anotherTold;
};

// One editor's text between the model and the user. A grid keeps its typed
// row in its table and uses only Tell.
class TPendingEdit {
public:
    // The text as the model holds it, now in the editor: once filled, and once applied.
    void SetShown(const QString& text);
    const QString& Shown() const { return m_shown; }
    // The model's text changed under typed text that stays in the editor:
    // a refusal told for that text still stands.
    void Rebase(const QString& text) { m_shown = text; }
    // Typed text the model does not hold.
    bool Pending(const QString& typed) const { return typed != m_shown; }
    // Tells the user why `typed` was refused, in one box, unless that very
    // text was told already and the apply only runs on the way to another page
    // or object or in a timer's work, or the user's gesture
    // under way (a click, a key) told a refusal already: a gesture shows one
    // refusal, and another it runs into waits for a gesture of its own. Answers
    // `result`; an apply that was not refused forgets the refusal told.
    TApplyResult Tell(const TApplyResult& result, const QString& typed);

private:
    QString m_shown;
    std::optional<QString> m_toldFor;  // the typed text whose refusal the user has seen
};
