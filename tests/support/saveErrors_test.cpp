// A save that goes on past the files it cannot write: what each failure
// becomes in the one message told at the end.
#include "support/FileNames.h"
#include "support/saveErrors.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

std::string Raised(const TSaveErrors& errors)
{
    try {
        errors.RaiseAny();
    } catch (const EFileError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(SaveErrors, EveryFailureIsKeptAndToldInOneMessage)
{
    TSaveErrors errors;
    int ran = 0;
    errors.Try("/game/a.ltx", [&] {
        ++ran;
        throw EFileError("Не удалось сохранить \"/game/a.ltx\": нет места.");
    });
    errors.Try("/game/b.ltx", [&] { ++ran; });
    errors.Try("/game/c.ltx", [&] {
        ++ran;
        throw std::bad_alloc();
    });
    errors.Try({}, [&] {
        ++ran;
        throw std::bad_alloc();
    });
    errors.Add("Не удалось сохранить \"id\": для него не выбрана таблица строк.");
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(Raised(errors), "Не удалось сохранить \"/game/a.ltx\": нет места.\n"
                              "Недостаточно памяти, чтобы сохранить \"/game/c.ltx\".\n"
                              "Недостаточно памяти, чтобы сохранить изменения.\n"
                              "Не удалось сохранить \"id\": для него не выбрана таблица строк.");
}

TEST(SaveErrors, NothingIsRaisedWithoutAFailureAndOtherErrorsGoOn)
{
    TSaveErrors errors;
    errors.Try("/game/a.ltx", [] {});
    EXPECT_NO_THROW(errors.RaiseAny());
    // Only what a save of a file reports is kept; a fault of the program is not hidden.
    EXPECT_THROW(errors.Try("/game/a.ltx", [] { throw std::logic_error("bug"); }), std::logic_error);
    EXPECT_NO_THROW(errors.RaiseAny());
}

}  // namespace
