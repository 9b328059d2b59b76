/*
 * Orders cell texts as numbers when both read as numbers through ValueToFloat at the given
 * difficulty level, else by case-insensitive text.
 */
#include "editor/sortText.h"

#include "editor/editorText.h"
#include "model/const_vrnkEditor.h"

#include <optional>

namespace {

std::optional<double> Number(const QString& text, std::uint8_t level)
{
    // A text that ValueToFloat refuses throws EConvertError and counts as no number, so the pair
    // falls back to text order.
    try {
        return ValueToFloat(Bytes(text), 0, level);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

}  // namespace

int CompareNumberOrText(const QString& a, const QString& b, std::uint8_t level, TNumberPart numberPart)
{
    const auto n1 = Number(numberPart ? numberPart(a) : a, level);
    const auto n2 = Number(numberPart ? numberPart(b) : b, level);
    // For example, "10" against "9" reads as 10 > 9 and gives 1, where text order would give -1.
    // If only one side reads as a number, text order decides.
    if (n1 && n2)
        return *n1 < *n2 ? -1 : (*n1 > *n2 ? 1 : 0);
    // Text order uses the whole texts, not their number parts, and is clamped to -1, 0 or 1.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
