/*
 * Turns text typed in the editor into Windows-1251 bytes for the model, or into a message saying
 * why the text cannot be taken. Keys are checked against the section's grammar, and new keys are
 * also checked against the names the section and its parents already own. Values and comments are
 * checked against what the file reader would read back. Text that passes is converted and trimmed;
 * a result carries either bytes or a problem, and the bytes stay empty when there is a problem.
 */
#include "editor/typedText.h"

#include "editor/editorText.h"

#include "model/typ_vrnkItemBase.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"

namespace {

// A part of a key line: the reader takes it without the blanks at its
// ends, and so the model gets it.
TTypedText Checked(std::optional<QString> problem, const QString& text)
{
    // An earlier problem wins: the text is not converted at all.
    if (problem)
        return {std::string(), std::move(problem)};
    TTypedText typed = TypedCp1251(text);
    // This also runs after a failed conversion, where the bytes are empty and only the problem
    // counts.
    typed.Bytes = Trim(typed.Bytes);
    return typed;
}

}  // namespace

// The model's checks read the typed text's UTF-8 bytes: only ASCII marks count there.
TTypedText TypedKey(const QString& key, TLtxGrammar grammar)
{
    if (LtxKeyReadsBack(key.toStdString(), grammar))
        return Checked(std::nullopt, key);
    // Only the message depends on the grammar; the check itself is LtxKeyReadsBack's.
    const char* rule = grammar == TLtxGrammar::Trade
                           ? "Недопустимое имя параметра \"%1\": имя не может содержать перевод строки, \"=\", "
                             "\";\" или \"///\" и не может начинаться с \"[\" или \"#include\"."
                           : "Недопустимое имя параметра \"%1\": имя не может содержать перевод строки, \"=\", "
                             "\";\" или \"///\", не может начинаться с \"[\", \"-\" или \"#include\" и не "
                             "может быть \"class\" (это класс секции).";
    return {std::string(), U(rule).arg(key)};
}

TTypedText TypedNewKey(const TVRNKItemBase& section, const QString& key, std::string_view replaced)
{
    TTypedText typed = TypedKey(key, section.Grammar);
    if (typed.Problem)
        return typed;
    const std::string& bytes = typed.Bytes;
    // The key being renamed does not count as taken in its own section. For example, when "cost"
    // is replaced and "cost" is typed again, this check passes, but a parent owning "cost" still
    // makes the name taken.
    bool taken = section.HasOwnValue(bytes) && bytes != replaced;
    if (!taken)
        taken = section.WalkParents([&](const TVRNKItemBase& p) {
            return p.HasOwnValue(bytes) ? TVRNKItemBase::TWalk::Stop : TVRNKItemBase::TWalk::Enter;
        }) != nullptr;
    if (taken)
        return {std::string(), U("Параметр \"%1\" уже существует.").arg(key)};
    return typed;
}

std::optional<QString> LtxValueProblem(const QString& key, const QString& value)
{
    if (!LtxValueReadsBack(value.toStdString()))
        return U("Недопустимое значение параметра \"%1\": значение не может содержать перевод строки, "
                 "\";\" или \"///\" (с них в файле начинается комментарий).")
            .arg(key);
    return std::nullopt;
}

TTypedText TypedValue(const QString& key, const QString& value)
{
    return Checked(LtxValueProblem(key, value), value);
}

TTypedText TypedComment(const QString& key, const QString& comment)
{
    std::optional<QString> problem;
    if (!LtxCommentReadsBack(comment.toStdString()))
        problem = U("Недопустимый комментарий параметра \"%1\": комментарий не может содержать перевод строки.")
                      .arg(key);
    return Checked(std::move(problem), comment);
}

TTypedText TypedCp1251(const QString& text)
{
    TTypedText typed;
    // When conversion fails, the message lists the characters that have no Windows-1251 byte.
    if (auto bytes = UnicodeToCp1251(text))
        typed.Bytes = std::move(*bytes);
    else
        typed.Problem = U("Текст \"%1\" содержит символы, которых нет в кодировке Windows-1251: %2")
                            .arg(text, Cp1251Unmappable(text));
    return typed;
}
