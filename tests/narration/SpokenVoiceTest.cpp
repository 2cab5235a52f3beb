// Every number as Debian's Japanese voice, Open JTalk, reads it: the words the narration says a number
// in must give the voice's own phonemes of that number written alone in plain decimal ("6.8375"). The
// voice is the oracle: both are read by open_jtalk and its phonemes compared, a devoiced vowel (which
// it writes U, I) as the vowel it is. Skipped, saying so, where the voice is not installed.

#include "SpokenText.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char *const Dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
const char *const Voice = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice";

bool VoiceInstalled()
{
    return std::filesystem::exists(Dictionary) && std::filesystem::exists(Voice) &&
           std::system("command -v open_jtalk >/dev/null 2>&1") == 0;
}

// The phonemes Open JTalk reads `text` as: the centre of each label it writes, silences left out.
std::vector<std::string> Phonemes(const std::string &text)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string input = (dir / ("velkari-voice-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string labels = input + ".lab";
    if (FILE *f = std::fopen(input.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    const std::string command = std::string("open_jtalk -x ") + Dictionary + " -m " + Voice + " -ow /dev/null -ot " +
                                labels + " " + input + " 2>/dev/null";
    std::vector<std::string> phonemes;
    if (std::system(command.c_str()) != 0)
        return phonemes;
    std::FILE *f = std::fopen(labels.c_str(), "r");
    if (!f)
        return phonemes;
    char line[4096];
    bool inLabels = false;
    while (std::fgets(line, sizeof line, f)) {
        const std::string l = line;
        if (l.rfind("[Output label]", 0) == 0) {
            inLabels = true;
            continue;
        }
        if (inLabels && l.rfind("[", 0) == 0)
            break;
        const auto minus = l.find('-'), plus = l.find('+');
        if (!inLabels || minus == std::string::npos || plus == std::string::npos || plus < minus)
            continue;
        std::string p = l.substr(minus + 1, plus - minus - 1);
        if (p == "sil")
            continue;
        if (p == "U" || p == "I")
            p[0] = char(p[0] - 'A' + 'a');
        phonemes.push_back(p);
    }
    std::fclose(f);
    std::remove(labels.c_str());
    std::remove(input.c_str());
    return phonemes;
}

std::string Joined(const std::vector<std::string> &phonemes)
{
    std::string s;
    for (const std::string &p : phonemes)
        s += (s.empty() ? "" : " ") + p;
    return s;
}

// Decimals of up to five significant digits, as the walk says them (up to four places): a table of
// the cases where the voice changes a digit next to the point, and random ones.
std::vector<std::string> Decimals()
{
    std::vector<std::string> decimals = {"0.5", "0.2",   "2.29",  "2.2125", "4.4125", "6.8375", "12.5",   "15.75",
                                         "1.1", "8.8",   "10.05", "20.5",   "22.25",  "100.2",  "102.5",  "105.05",
                                         "0.1", "0.01",  "6.25",  "300.5",  "1000.2", "1002.5", "9999.9", "0.0625",
                                         "3.3", "0.125", "5.5",   "7.02",   "99.99",  "0.0001"};
    std::mt19937 random(20261218);
    for (int i = 0; i < 40; ++i) {
        const int places = 1 + int(random() % 4);
        const int wholeDigits = int(random() % (5 - places + 1)); // 0: a whole part of 0
        std::string whole = wholeDigits == 0 ? "0" : std::to_string(1 + random() % 9);
        for (int d = 1; d < wholeDigits; ++d)
            whole += char('0' + random() % 10);
        std::string fraction;
        for (int d = 0; d < places; ++d)
            fraction += char('0' + (d + 1 == places ? 1 + random() % 9 : random() % 10));
        decimals.push_back(whole + "." + fraction);
    }
    return decimals;
}

TEST(SpokenNumber, TheVoiceReadsTheWordsAsTheNumberWrittenAlone)
{
    if (!VoiceInstalled())
        GTEST_SKIP() << "SKIPPED: Open JTalk is not installed (packages open-jtalk, open-jtalk-mecab-naist-jdic, "
                        "hts-voice-nitech-jp-atr503-m001)";
    for (const std::string &decimal : Decimals()) {
        const double value = std::stod(decimal);
        for (const double v : {value, -value}) {
            const QString said = SpokenNumber(v);
            // Nothing that speech-dispatcher could split the number at.
            EXPECT_FALSE(said.contains(QLatin1Char('.')) || said.contains(QLatin1Char(',')) ||
                         said.contains(QChar(u'・')))
                << said.toStdString();
            const std::string words = said.toStdString();
            const std::string alone = Joined(Phonemes(decimal));
            ASSERT_FALSE(alone.empty()) << "open_jtalk read nothing of " << decimal;
            std::string heard = Joined(Phonemes(words));
            if (v < 0) // "マイナス" and its pause, then the number
                EXPECT_EQ(heard.rfind("m a i n a s u pau ", 0), 0u) << words << ": " << heard;
            if (v < 0 && heard.size() > 18)
                heard = heard.substr(18);
            EXPECT_EQ(heard, alone) << decimal << " said as " << words;
        }
    }
}

} // namespace
