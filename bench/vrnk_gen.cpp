// Writes a large game data folder of our own, deterministic for a given scale,
// in the game's formats (Windows-1251; most ".ltx" files with LF line ends,
// some with CR LF): nested ".ltx" files reached through "#include", sections of
// every object kind with parents and about 19 keys drawn from a few hundred key
// names, numbers written as the game writes them (".32", "2000.f"), comments
// after values, trader files, string tables and dialogs. Used by the load and
// save benchmarks.
#include "bench/vrnk_gen.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t m_state;
};

const char* const kClasses[] = {
    "WP_AK74", "WP_SCOPE", "AMMO", "E_VRNK", "DAMAGE", "G_F1", "ARTEFACT", "II_FOOD", "II_BOLT",
    "ZS_MFIELD", "SM_BLOOD", "AI_STL", "O_ACTOR", "DET_SIMPLE", "WEATHER", "TRADE", "MISC_OBJECT",
};
// Key names are made of a first and a second word: 24 x 20 = 480 distinct
// names, the few hundred a real folder uses across its object kinds.
const char* const kKeyFirst[] = {
    "hit", "fire", "inv", "cam", "condition", "ph", "snd", "anm", "zoom", "ammo", "k", "burn",
    "strike", "shock", "wound", "radiation", "telepatic", "chemical", "explosion", "fire_wound",
    "bleeding", "power", "satiety", "walk",
};
const char* const kKeySecond[] = {
    "power", "impulse", "distance", "speed", "dispersion", "weight", "name", "immunity", "restore",
    "mass", "factor", "inc", "dec", "max", "min", "radius", "time", "probability", "scale", "class",
};
// "Оружие", "патрон", "костюм", "описание" in Windows-1251.
const char* const kWords[] = {
    "\xCE\xF0\xF3\xE6\xE8\xE5", "\xEF\xE0\xF2\xF0\xEE\xED", "\xEA\xEE\xF1\xF2\xFE\xEC",
    "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5",
};

std::string SectionName(int index, Rng& rng)
{
    static const char* const stems[] = {"wpn", "ammo", "outfit", "af", "zone", "npc", "mutant", "item", "grenade"};
    std::string name = std::string(stems[index % 9]) + "_" + std::to_string(index);
    int target = 12 + rng.Below(17);  // 12 to 28 characters
    while (static_cast<int>(name.size()) < target)
        name += static_cast<char>('a' + rng.Below(26));
    return name;
}

std::string Number(Rng& rng)
{
    switch (rng.Below(6)) {
    case 0: return "." + std::to_string(rng.Below(100));                   // .32
    case 1: return std::to_string(rng.Below(5000)) + ".f";                 // 2000.f
    case 2: return std::to_string(rng.Below(1000));                        // 150
    case 3: return std::to_string(rng.Below(10)) + "." + std::to_string(rng.Below(1000));
    default: return std::to_string(rng.Below(100)) + "." + std::to_string(rng.Below(100));
    }
}

std::string Value(const std::vector<std::string>& names, int upTo, Rng& rng)
{
    int r = rng.Below(20);
    if (r < 10)
        return Number(rng);
    if (r < 14)
        return Number(rng) + ", " + Number(rng) + ", " + Number(rng);
    if (r < 16)
        return upTo > 0 ? names[static_cast<size_t>(rng.Below(upTo))] : "none";
    if (r < 18)
        return std::string(kWords[rng.Below(4)]) + "_" + std::to_string(rng.Below(100));
    return std::string("\"") + kWords[rng.Below(4)] + " " + std::to_string(rng.Below(100)) + "\"";
}

class Writer {
public:
    explicit Writer(const fs::path& path, bool crlf = true) : m_end(crlf ? "\r\n" : "\n")
    {
        fs::create_directories(path.parent_path());
        m_out.open(path, std::ios::binary | std::ios::trunc);
    }
    void Line(const std::string& s)
    {
        m_out << s << m_end;
        m_bytes += s.size() + m_end.size();
    }
    uint64_t Bytes() const { return m_bytes; }
    size_t EndSize() const { return m_end.size(); }

private:
    std::ofstream m_out;
    std::string m_end;
    uint64_t m_bytes = 0;
};

// The key names one kind of object uses: a window of the whole set.
std::vector<std::string> KeyNames()
{
    std::vector<std::string> keys;
    for (const char* first : kKeyFirst)
        for (const char* second : kKeySecond)
            keys.push_back(std::string(first) + "_" + second);
    return keys;
}

}  // namespace

// The file the save benchmark changes: the same bytes in every generated folder.
const char* const kSaveTargetSection = "bench_save_target";

TGeneratedFolder GenerateGameFolder(const std::string& folder, double scale, TLineEnds ends, double filesFactor)
{
    TGeneratedFolder info;
    info.Folder = folder;
    fs::remove_all(folder);
    const fs::path config = fs::path(folder) / "config";
    Rng rng(0x5EED0001u);

    const int fileCount = std::max(4, static_cast<int>(1000 * scale * filesFactor));
    const int sectionCount = std::max(40, static_cast<int>(20000 * scale));
    const std::vector<std::string> keys = KeyNames();
    const int keyCount = static_cast<int>(keys.size());
    std::vector<bool> keyUsed(keys.size(), false);
    auto crlfFile = [&](int f) { return ends == TLineEnds::AllCrLf || (ends == TLineEnds::Mixed && f % 7 == 3); };
    const int perFile = std::max(1, sectionCount / fileCount);

    // The include tree: system.ltx -> level 1 -> level 2 -> level 3 (4 deep).
    std::vector<std::vector<int>> children(static_cast<size_t>(fileCount));
    std::vector<int> depth(static_cast<size_t>(fileCount), 0);
    for (int i = 1; i < fileCount; ++i) {
        int parent = (i - 1) / 10;
        children[static_cast<size_t>(parent)].push_back(i);
        depth[static_cast<size_t>(i)] = depth[static_cast<size_t>(parent)] + 1;
    }
    auto relPath = [&](int i) -> std::string {
        if (i == 0)
            return "system.ltx";
        return "d" + std::to_string(depth[static_cast<size_t>(i)]) + "/g" + std::to_string(i % 7) + "/f" +
               std::to_string(i) + ".ltx";
    };

    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(sectionCount));
    int next = 0;
    for (int f = 0; f < fileCount; ++f) {
        Writer w(config / relPath(f), crlfFile(f));
        info.CrLfFiles += crlfFile(f);
        if (f == 0)
            w.Line("; generated game data");
        for (int child : children[static_cast<size_t>(f)]) {
            // Includes name files relative to the including file, with "\" and other letter case.
            std::string rel = relPath(child);
            std::string ownDir = f == 0 ? "" : relPath(f).substr(0, relPath(f).rfind('/') + 1);
            std::string fromHere = rel;
            if (!ownDir.empty())
                fromHere = "../../" + rel;
            for (char& c : fromHere)
                if (c == '/')
                    c = '\\';
            if (child % 3 == 0)
                for (char& c : fromHere)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            w.Line("#include \"" + fromHere + "\"");
        }
        if (f == 0) {
            w.Line("#include \"bench\\save_target.ltx\"");
            w.Line("");
            w.Line("[dialogs]");
            w.Line("files = dialogs_gen");
            w.Line("[profiles]");
            w.Line("files = characters_gen");
            w.Line("");
        }
        int count = f == fileCount - 1 ? sectionCount - next : perFile;
        for (int s = 0; s < count && next < sectionCount; ++s, ++next) {
            std::string name = SectionName(next, rng);
            std::string header = "[" + name + "]";
            if (next > 10 && rng.Chance(70)) {
                header += ":" + names[static_cast<size_t>(rng.Below(next))];
                if (rng.Chance(40))
                    header += ", " + names[static_cast<size_t>(rng.Below(next))];
            }
            if (rng.Chance(20))
                header += " ; " + std::string(kWords[rng.Below(4)]);
            w.Line(header);
            if (next % 5 == 0 || next < 40)
                w.Line("class = " + std::string(kClasses[next % 17]));
            // About 19 keys, from the window of the key names of this kind of object.
            int params = 15 + rng.Below(13);
            const int window = 96, base = (next % 9) * 40;
            std::vector<int> chosen;
            for (int p = 0; p < params; ++p) {
                int k = (base + rng.Below(window)) % keyCount;
                if (std::find(chosen.begin(), chosen.end(), k) != chosen.end())
                    continue;
                chosen.push_back(k);
                keyUsed[static_cast<size_t>(k)] = true;
                if (rng.Chance(3))
                    w.Line("; " + std::string(kWords[rng.Below(4)]) + " " + std::to_string(p));
                if (rng.Chance(4))
                    w.Line("");
                std::string line = keys[static_cast<size_t>(k)];
                // Most files align their values in a column.
                line.append(rng.Chance(65) ? static_cast<size_t>(std::max(1, 32 - static_cast<int>(line.size()))) : 1, ' ');
                line += "= " + Value(names, next, rng);
                if (rng.Chance(30))
                    line += std::string(rng.Chance(50) ? "\t; " : " ; ") +
                            (rng.Chance(50) ? std::string(kWords[rng.Below(4)]) + " " + kWords[rng.Below(4)]
                                            : "was " + Number(rng) + ", " + Number(rng));
                w.Line(line);
                info.KeyLineBytes += line.size() + w.EndSize();
                ++info.Parameters;
            }
            w.Line("");
            names.push_back(std::move(name));
        }
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }
    info.Sections = static_cast<int>(names.size());
    info.DistinctKeys = static_cast<int>(std::count(keyUsed.begin(), keyUsed.end(), true));

    {
        Writer w(config / "bench" / "save_target.ltx");
        w.Line("; the file the save benchmark changes");
        w.Line("[" + std::string(kSaveTargetSection) + "]");
        for (int p = 0; p < 40; ++p)
            w.Line("value_" + std::to_string(p) + " = " + std::to_string(p) + ".5  ; note");
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }

    // Trader files with buy and sell lists.
    const int traders = std::max(2, static_cast<int>(20 * scale));
    for (int t = 0; t < traders; ++t) {
        Writer w(config / "misc" / ("trade_" + std::to_string(t) + ".ltx"));
        std::string buy = "trade_" + std::to_string(t) + "_buy", sell = "trade_" + std::to_string(t) + "_sell";
        w.Line("[trader]");
        w.Line("buy_condition = " + buy);
        w.Line("sell_condition = " + sell);
        for (const std::string& list : {buy, sell}) {
            w.Line("[" + list + "]");
            for (int i = 0; i < 50; ++i)
                w.Line(names[static_cast<size_t>(rng.Below(info.Sections))] + " = 1, 0.5");
        }
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }

    // String tables: 50,000 texts at scale 1, in Windows-1251.
    const int texts = std::max(100, static_cast<int>(50000 * scale));
    const int perTable = 1000;
    for (int t = 0; t * perTable < texts; ++t) {
        Writer w(config / "text" / "rus" / ("st_gen_" + std::to_string(t) + ".xml"));
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<string_table>");
        for (int i = t * perTable; i < std::min(texts, (t + 1) * perTable); ++i) {
            w.Line("\t<string id=\"st_text_" + std::to_string(i) + "\">");
            w.Line("\t\t<text>" + std::string(kWords[i % 4]) + " " + std::to_string(i) + "\\n" +
                   kWords[(i + 1) % 4] + "</text>");
            w.Line("\t</string>");
        }
        w.Line("</string_table>");
        info.StringTableBytes += w.Bytes();
    }
    info.Texts = texts;

    // Dialogs: 500 of 10 phrases at scale 1, and a profile for each tenth.
    const int dialogs = std::max(10, static_cast<int>(500 * scale));
    {
        Writer w(config / "gameplay" / "dialogs_gen.xml");
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<game_dialogs>");
        for (int d = 0; d < dialogs; ++d) {
            w.Line("\t<dialog id=\"gen_dialog_" + std::to_string(d) + "\">");
            if (d % 3 == 0)
                w.Line("\t\t<has_info>gen_info_" + std::to_string(d % 17) + "</has_info>");
            w.Line("\t\t<phrase_list>");
            for (int p = 0; p < 10; ++p) {
                w.Line("\t\t\t<phrase id=\"" + std::to_string(p) + "\">");
                w.Line("\t\t\t\t<text>st_text_" + std::to_string((d * 10 + p) % texts) + "</text>");
                if (p % 4 == 1)
                    w.Line("\t\t\t\t<give_info>gen_info_" + std::to_string(p) + "</give_info>");
                if (p < 9)
                    w.Line("\t\t\t\t<next>" + std::to_string(p + 1) + "</next>");
                w.Line("\t\t\t</phrase>");
            }
            w.Line("\t\t</phrase_list>");
            w.Line("\t</dialog>");
        }
        w.Line("</game_dialogs>");
    }
    {
        Writer w(config / "gameplay" / "characters_gen.xml");
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<xml>");
        for (int c = 0; c * 10 < dialogs; ++c) {
            w.Line("\t<specific_character id=\"gen_npc_" + std::to_string(c) + "\">");
            w.Line("\t\t<name>st_text_" + std::to_string(c % texts) + "</name>");
            w.Line("\t\t<icon>ui_npc_" + std::to_string(c % 4) + "</icon>");
            for (int d = c * 10; d < std::min(dialogs, c * 10 + 10); ++d)
                w.Line(std::string(d == c * 10 ? "\t\t<start_dialog>" : "\t\t<actor_dialog>") + "gen_dialog_" +
                       std::to_string(d) + (d == c * 10 ? "</start_dialog>" : "</actor_dialog>"));
            w.Line("\t</specific_character>");
        }
        w.Line("</xml>");
    }
    info.Dialogs = dialogs;
    return info;
}

std::string TGeneratedFolder::Summary() const
{
    std::ostringstream s;
    s << LtxFiles << " .ltx files (" << CrLfFiles << " CR LF, " << LtxBytes / 1024 << " KiB), " << Sections
      << " sections, " << Parameters << " keys (" << DistinctKeys << " names, "
      << (Parameters ? static_cast<double>(KeyLineBytes) / Parameters : 0.0) << " bytes a line), " << Texts << " texts (" << StringTableBytes / 1024 << " KiB)";
    if (Dialogs)
        s << ", " << Dialogs << " dialogs";
    return s.str();
}
