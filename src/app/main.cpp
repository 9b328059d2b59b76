// The program's entry. Until the editor window exists it reads the given game
// folder's configuration and prints what it found, kind by kind.
#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "model/typ_vrnkContainer.h"
#include "platform/cp1251.h"
#include "platform/winPath.h"

#include <QCoreApplication>
#include <QTextStream>

#include <array>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitOpenIL();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "Usage: VrnkEditor GAME_DATA_FOLDER\n";
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string root = folder + "config/";
    if (!IsFolder(root))
        root = folder + "configs/";
    if (!IsRegularFile(TWinPathResolver().Resolve(root + "system.ltx"))) {
        err << "File " << QString::fromStdString(root) << "system.ltx not found.\n";
        return 1;
    }

    out << "The editor window is not built yet; this build reads the configuration only.\n";
    TVrnkContainer container;
    try {
        container.LoadFile(root + "system.ltx");
        container.LoadFile(root + "creatures\\m_army.ltx");
        container.LoadFile(root + "creatures\\m_bandit.ltx");
    } catch (const std::exception& e) {
        err << "Error while reading: " << e.what() << "\n";
        return 1;
    }

    std::array<int, KindCount> perKind{};
    for (int i = 0; i < container.ItemCount(); ++i)
        ++perKind[container.GetItem(i)->GetKind()];
    out << "Sections read from " << QString::fromStdString(root) << ": " << container.ItemCount() << "\n";
    for (int k = 0; k < KindCount; ++k)
        if (perKind[k])
            out << "  " << Cp1251ToUnicode(KindCaptions[k]) << ": " << perKind[k] << "\n";
    return 0;
}
