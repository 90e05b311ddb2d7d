#include "mainwindow/configfile.h"

#include "app/itemfile.h"
#include "app/programstate.h"
#include "platform/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Campo = Valor ConfigImage::*;
using C = ConfigImage;

// The stored fields line by line (the header item of line 1 left out).
std::vector<std::vector<Campo>> fileLines()
{
    // Twenty field lines, indexes 0 to 19 of the file; the first has seven fields after the
    // header.
    std::vector<std::vector<Campo>> l = {
        {&C::gDecI, &C::gUnIpm, &C::gIpm, &C::gUnUpm, &C::gUpm, &C::gDecU, &C::gUsc},
        {&C::gCpEng, &C::gTRcnf, &C::gCdBdRt, &C::gEndInst, &C::gSpl},
        {&C::gIsc, &C::gUcl, &C::gTRhd},
        {&C::gDsp1Vr, &C::gDsp2Vr, &C::gDsp3Vr},
        {&C::gDsp1Md, &C::gDsp2Md, &C::gDsp3Md},
        {&C::gDsp1Tad, &C::gDsp2Tad, &C::gDsp3Tad},
        {&C::gTmpInt},
        {&C::gLp1Etp01, &C::gLp1Etp02, &C::gLp1Etp03, &C::gLp1Etp04, &C::gLp1Etp05, &C::gLp1Etp06,
         &C::gLp1Etp07, &C::gLp1Etp08, &C::gLp1Etp09, &C::gLp1Etp10, &C::gLp1Etp11, &C::gLp1Etp12,
         &C::gLp1Etp13, &C::gLp1Etp14, &C::gLp1Etp15, &C::gLp1Etp16, &C::gLp1Etp17, &C::gLp1Etp18,
         &C::gLp1Etp19, &C::gLp1Etp20},
        {&C::gLp2Etp01, &C::gLp2Etp02, &C::gLp2Etp03, &C::gLp2Etp04, &C::gLp2Etp05, &C::gLp2Etp06,
         &C::gLp2Etp07, &C::gLp2Etp08, &C::gLp2Etp09, &C::gLp2Etp10, &C::gLp2Etp11, &C::gLp2Etp12,
         &C::gLp2Etp13, &C::gLp2Etp14, &C::gLp2Etp15, &C::gLp2Etp16, &C::gLp2Etp17, &C::gLp2Etp18,
         &C::gLp2Etp19, &C::gLp2Etp20},
        {&C::gLp3Etp01, &C::gLp3Etp02, &C::gLp3Etp03, &C::gLp3Etp04, &C::gLp3Etp05, &C::gLp3Etp06,
         &C::gLp3Etp07, &C::gLp3Etp08, &C::gLp3Etp09, &C::gLp3Etp10, &C::gLp3Etp11, &C::gLp3Etp12,
         &C::gLp3Etp13, &C::gLp3Etp14, &C::gLp3Etp15, &C::gLp3Etp16, &C::gLp3Etp17, &C::gLp3Etp18,
         &C::gLp3Etp19, &C::gLp3Etp20},
        {&C::gLpNrEtp},
        {&C::gSdAFt1, &C::gSdAFt2, &C::gSdAFt3},
        {&C::gSdAOfs1, &C::gSdAOfs2, &C::gSdAOfs3},
        {&C::gSdAVr1, &C::gSdAVr2, &C::gSdAVr3},
        {&C::gRsFlh},
        {&C::gIdmDsp},
        {&C::gSd1Vr, &C::gSd1Md, &C::gSd1PrSnl, &C::gSd1SpMx, &C::gSd1SpMn, &C::gSd1TpPrt, &C::gSd1TpAts,
         &C::gSd1Hst, &C::gSd1VrVc, &C::gSd1LmIf},
        {&C::gSd2Vr, &C::gSd2Md, &C::gSd2PrSnl, &C::gSd2SpMx, &C::gSd2SpMn, &C::gSd2TpPrt, &C::gSd2TpAts,
         &C::gSd2Hst, &C::gSd2VrVc, &C::gSd2LmIf},
        {&C::gSd3Vr, &C::gSd3Md, &C::gSd3PrSnl, &C::gSd3SpMx, &C::gSd3SpMn, &C::gSd3TpPrt, &C::gSd3TpAts,
         &C::gSd3Hst, &C::gSd3VrVc, &C::gSd3LmIf},
        {&C::gSd4Vr, &C::gSd4Md, &C::gSd4PrSnl, &C::gSd4SpMx, &C::gSd4SpMn, &C::gSd4TpPrt, &C::gSd4TpAts,
         &C::gSd4Hst, &C::gSd4VrVc, &C::gSd4LmIf},
    };
    // Appended as the 21st entry so that it maps to file index 147, after the 127 signalling
    // lines; EveryFieldIsWrittenInItsPlace depends on this.
    l.push_back({&C::gLrgImp});   // line 148, after the signalling lines
    return l;
}

// Every stored field gets its own value, by its position k: a number with a
// fraction, a text, unset, 0 or the empty text.
void fill(ProgramState& st)
{
    // k counts fields across all lines, cycling through five kinds. gDecI (k=0) gets 0.25, gUnIpm
    // (k=1) gets "t1, ok", gIpm (k=2) stays unset, gUnUpm (k=3) gets 0 and gUpm (k=4) gets the
    // empty text. The comma inside the text checks quoting.
    int k = 0;
    for (const auto& line : fileLines()) {
        for (Campo c : line) {
            switch (k % 5) {
            case 0: st.*c = Valor(k + 0.25); break;
            case 1: st.*c = Valor(QStringLiteral("t%1, ok").arg(k)); break;
            case 2: st.*c = Valor(); break;
            case 3: st.*c = Valor(0); break;
            default: st.*c = Valor(QString()); break;
            }
            ++k;
        }
    }
    // Byte i holds 255 − i, so each of the 128 bytes differs from the others and from zero.
    st.gPrgSnz = QByteArray(128, '\0');
    for (int i = 0; i < 128; ++i)
        st.gPrgSnz[i] = char(255 - i);
}

// The item text of field k as fill() sets it.
QString expectedItem(int k)
{
    switch (k % 5) {
    // For example, k=5 writes "5.25". Texts are quoted; an unset field writes nothing, while the
    // empty text writes "" so the two stay distinct.
    case 0: return QString::number(k + 0.25);
    case 1: return QStringLiteral("\"t%1, ok\"").arg(k);
    case 2: return QString();
    case 3: return QStringLiteral("0");
    default: return QStringLiteral("\"\"");
    }
}

QList<Valor> storedFields(const ProgramState& st)
{
    QList<Valor> out;
    for (const auto& line : fileLines())
        for (Campo c : line)
            out.append(st.*c);
    return out;
}

// The fields a file does not hold.
void fillOthers(ProgramState& st)
{
    // Fields outside the file, plus byte 127 of gPrgSnz, which the file never holds; the tests
    // check that opening a file leaves them as they were.
    st.gLpTxt = QStringLiteral("LOOP TEXT       ");
    st.gCfLc = 16;
    st.gSdA = 2;
    st.gTipoInstr = 400;
    st.gPrgSnz[127] = char(0x5A);
}

QByteArray savedImage()
{
    ProgramState st;
    fill(st);
    return configParaArquivo(st);
}

} // namespace

TEST(ConfigImage, FieldsAreUnsetAndTheSignallingArrayExists)
{
    ProgramState st;
    // A fresh state has every stored field unset, and the signalling array already has its 128
    // zero bytes.
    for (const Valor& v : storedFields(st))
        EXPECT_TRUE(v.isUnset());
    EXPECT_TRUE(st.gCabArq.isUnset());
    EXPECT_EQ(st.gPrgSnz, QByteArray(128, '\0'));
    // loopStep and digOut return references to the same named members, not copies.
    EXPECT_EQ(&st.loopStep(2, 15), &st.gLp2Etp15);
    EXPECT_EQ(&st.loopStep(3, 20), &st.gLp3Etp20);
    EXPECT_EQ(&st.digOut(3, DigOutField::SpMn), &st.gSd3SpMn);
    EXPECT_EQ(&st.digOut(4, DigOutField::LmIf), &st.gSd4LmIf);
}

TEST(ConfigFile, NeverFilledImageWritesHeaderEmptyItemsAndZeroSignalling)
{
    ProgramState st;
    const QByteArray bytes = configParaArquivo(st);
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting 148 lines that each end in LF yields 149 pieces; the last one is empty.
    ASSERT_EQ(lines.size(), 149);   // 148 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    // The header is written even when gCabArq is unset, followed by seven empty items.
    EXPECT_EQ(lines[0], "\"QUEP_cnf_Inst_Rev_02\",,,,,,,\r");
    // Unset fields write nothing, so a line of n fields is n − 1 commas: 5 fields give 4 commas,
    // 20 give 19, 10 give 9, and the single gTmpInt gives only the CR.
    EXPECT_EQ(lines[1], ",,,,\r");
    EXPECT_EQ(lines[6], "\r");
    EXPECT_EQ(lines[7], QByteArray(19, ',') + "\r");
    EXPECT_EQ(lines[16], QByteArray(9, ',') + "\r");
    for (int i = 20; i < 147; ++i)
        EXPECT_EQ(lines[i], "0\r") << "line " << i + 1;
    EXPECT_EQ(lines[147], "\r");
}

TEST(ConfigFile, EveryFieldIsWrittenInItsPlace)
{
    ProgramState st;
    fill(st);
    // The header text comes from the format, not from gCabArq.
    st.gCabArq = "ArquivoconfKAV";   // the header is written whatever the field holds
    const QList<QByteArray> lines = configParaArquivo(st).split('\n');
    ASSERT_EQ(lines.size(), 149);

    const auto table = fileLines();
    int k = 0;
    for (std::size_t li = 0; li < table.size(); ++li) {
        QStringList items;
        if (li == 0)
            items << QStringLiteral("\"QUEP_cnf_Inst_Rev_02\"");
        for (std::size_t j = 0; j < table[li].size(); ++j)
            items << expectedItem(k++);
        // Table entries 0 to 19 are file indexes 0 to 19; the last entry, gLrgImp, is index 147.
        const int fileLine = li + 1 == table.size() ? 147 : int(li);
        EXPECT_EQ(QString::fromLatin1(lines[fileLine]), items.join(u',') + u'\r') << "line " << fileLine + 1;
    }
    // Only bytes 0 to 126 are written; with fill they read 255 down to 129.
    for (int i = 0; i < 127; ++i)
        EXPECT_EQ(lines[20 + i], QByteArray::number(255 - i) + "\r") << "signalling byte " << i;
}

TEST(ConfigFile, SaveThenOpenBringsBackEveryFieldAndLeavesTheOthers)
{
    ProgramState st;
    fill(st);
    const QByteArray bytes = configParaArquivo(st);

    ProgramState back;
    // The target already holds values outside the file, to show that open leaves them.
    fillOthers(back);
    QString err;
    ASSERT_TRUE(configDeArquivo(bytes, back, &err)) << err.toStdString();
    const QList<Valor> want = storedFields(st);
    const QList<Valor> got = storedFields(back);
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "field " << i;
        // The kind must survive too: a text must not come back as a number or as unset.
        EXPECT_EQ(got[i].isText(), want[i].isText()) << "field " << i;
    }
    // Opening sets gCabArq to the header text.
    EXPECT_EQ(back.gCabArq, "QUEP_cnf_Inst_Rev_02");
    EXPECT_EQ(back.gPrgSnz.left(127), st.gPrgSnz.left(127));
    EXPECT_EQ(back.gPrgSnz.size(), 128);
    // Byte 127 is not in the file and keeps the value fillOthers gave it.
    EXPECT_EQ(back.gPrgSnz[127], char(0x5A));
    EXPECT_EQ(back.gLpTxt, "LOOP TEXT       ");
    EXPECT_EQ(back.gCfLc, 16);
    EXPECT_EQ(back.gSdA, 2);
    EXPECT_EQ(back.gTipoInstr, 400);
}

TEST(ConfigFile, OnlyTheOrderOfItemsCounts)
{
    const QByteArray bytes = savedImage();
    ProgramState a;
    ASSERT_TRUE(configDeArquivo(bytes, a));

    // All on one line with extra items at the end; LF or CR line ends.
    QByteArray oneLine = bytes;
    // Every line end becomes a comma, making one line, and the trailing comma is chopped. A
    // further line with two extra items is then added, and it must be ignored.
    oneLine.replace("\r\n", ",");
    oneLine.chop(1);
    oneLine += "\r\n99,98\r\n";
    QByteArray lf = bytes, cr = bytes;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    // The same items with LF-only or CR-only line ends must read the same.
    for (const QByteArray& variant : {oneLine, lf, cr}) {
        ProgramState b;
        ASSERT_TRUE(configDeArquivo(variant, b));
        EXPECT_EQ(storedFields(a), storedFields(b));
        EXPECT_EQ(a.gPrgSnz, b.gPrgSnz);
    }
}

TEST(ConfigFile, SignallingBytesAreCheckedOnOpen)
{
    // An empty item reads as 0, quotes and spaces around a number are dropped, and 3.5 is stored
    // as 4. Anything above 255, below 0, not a number, or 255.5 refuses the whole file.
    struct Case {
        const char* item;
        int byte;   // -1: the file is refused
    } cases[] = {
        {"", 0}, {"0", 0}, {"255", 255}, {"3.5", 4}, {"\"12\"", 12}, {" 7 ", 7},
        {"256", -1}, {"-1", -1}, {"\"abc\"", -1}, {"x", -1}, {"255.5", -1},
    };
    const QList<QByteArray> lines = savedImage().split('\n');
    for (const Case& c : cases) {
        QList<QByteArray> l = lines;
        l[20 + 40] = QByteArray(c.item) + "\r";   // signalling byte 40
        ProgramState st;
        fillOthers(st);
        const bool ok = configDeArquivo(l.join('\n'), st);
        EXPECT_EQ(ok, c.byte >= 0) << c.item;
        if (ok)
            EXPECT_EQ(quint8(st.gPrgSnz[40]), c.byte) << c.item;
        else
            EXPECT_TRUE(st.gIpm.isUnset()) << c.item;   // nothing was loaded
    }
}

TEST(ConfigFile, ABadHeaderOrACutShortFileLeavesTheImageAsItWas)
{
    const QByteArray good = savedImage();
    const QByteArray lastItemLine = good.mid(good.lastIndexOf("\r\n", good.size() - 3) + 2);
    // The header must match exactly, case and revision included. A header that is a number, an
    // empty file, a blank line, half a file, or a file missing its last line is refused.
    const QList<QByteArray> bad = {
        "",
        "\r\n",
        "\"quep_cnf_inst_rev_02\"" + good.mid(good.indexOf(',')),
        "QUEP_cnf_Inst_Rev_03" + good.mid(good.indexOf(',')),
        "12" + good.mid(good.indexOf(',')),
        good.left(good.size() / 2),
        good.left(good.size() - lastItemLine.size()),   // without line 148
    };
    for (const QByteArray& file : bad) {
        ProgramState st;
        fill(st);
        st.gCabArq = "ArquivoconfROQ";
        for (int i = 0; i < 128; ++i)
            st.gPrgSnz[i] = char(i);
        // Each refusal must leave the fields, the header and all 128 signalling bytes untouched:
        // nothing is loaded in part.
        const ProgramState before = st;
        QString err;
        EXPECT_FALSE(configDeArquivo(file, st, &err)) << file.left(40).constData();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_EQ(storedFields(st), storedFields(before)) << file.left(40).constData();
        EXPECT_EQ(st.gCabArq, "ArquivoconfROQ");
        EXPECT_EQ(st.gPrgSnz, before.gPrgSnz);
    }
}

// What "Abrir" accepts, "Salvar" writes back, and it opens to the same image.
TEST(ConfigFile, WhatOpensCanBeSavedAndOpensTheSame)
{
    // A file with a text holding quotes and a number too large for a double.
    ProgramState st;
    fill(st);
    const QByteArray base = configParaArquivo(st);
    const QByteArray arquivo = QByteArray("\"QUEP_cnf_Inst_Rev_02\",1,95,1e999,95,\"a \"\"b\"\"\",0.30000000000000004")
                               + base.mid(base.indexOf(",\"t6, ok\""));
    ProgramState lido;
    QString err;
    ASSERT_TRUE(configDeArquivo(arquivo, lido, &err)) << err.toStdString();
    // 1e999 is read as the largest finite double, not as infinity.
    EXPECT_EQ(lido.gIpm, std::numeric_limits<double>::max());
    // Doubled quotes inside a quoted text read back as single quotes.
    EXPECT_EQ(lido.gUpm, "a \"b\"");
    // 0.30000000000000004 parses to exactly the double 0.1 + 0.2.
    EXPECT_EQ(lido.gDecU, 0.1 + 0.2);

    const QByteArray salvo = configParaArquivo(lido, &err);
    ASSERT_FALSE(salvo.isEmpty()) << err.toStdString();
    ProgramState deNovo;
    ASSERT_TRUE(configDeArquivo(salvo, deNovo, &err)) << err.toStdString();
    EXPECT_EQ(storedFields(deNovo), storedFields(lido));
    EXPECT_EQ(deNovo.gPrgSnz.left(127), lido.gPrgSnz.left(127));
    // A second save writes the same bytes, so write and read are stable once the values are
    // representable.
    EXPECT_EQ(configParaArquivo(deNovo), salvo);
}

TEST(ConfigFile, ANumberThatIsNotFiniteCannotBeSaved)
{
    ProgramState st;
    st.gIpm = std::numeric_limits<double>::infinity();
    QString err;
    // A non-finite number fails the save: empty bytes, with the reason in err.
    EXPECT_TRUE(configParaArquivo(st, &err).isEmpty());
    EXPECT_FALSE(err.isEmpty());
}

namespace {

class ConfigFileMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start.isValid());
        // The cnf subfolder is the starting folder the dialogs must offer.
        ASSERT_TRUE(QDir(start.path()).mkdir("cnf"));
        st.gDirInicial = start.path();
        st.mDirArqCnf = start.filePath("cnf");
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // "<missing>" makes an absent file unequal to any content written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir start;
    QTemporaryDir other;
    ProgramState st;
    ScriptedDialogScope dlg;
};

} // namespace

TEST_F(ConfigFileMenuTest, SaveAsksInTheLastFolderWritesAndRemembersTheNewFolder)
{
    fill(st);
    const QString path = other.filePath("kav.dat");
    // The 2 answers the filter index, which the screen reads back.
    dlg->answerFile(path, 2);
    salvarArquivoCnf(st);

    ASSERT_EQ(dlg->count(DialogCall::Kind::Save), 1);
    const DialogCall call = dlg->last(DialogCall::Kind::Save);
    // Filter pairs are joined by "|"; index 2 is the second pair, the .dat files.
    EXPECT_EQ(call.filter, "todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");
    EXPECT_EQ(call.filterIndex, 2);
    EXPECT_EQ(call.initialDir, start.filePath("cnf"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    EXPECT_EQ(read(path), configParaArquivo(st));
    // A successful save remembers the chosen file's folder and sets gCabArq to the header.
    EXPECT_EQ(st.mDirArqCnf, other.path());
    EXPECT_EQ(st.gCabArq, "QUEP_cnf_Inst_Rev_02");

    // "Salvar" asks again, now in the new folder; a name without ".dat" stays as typed.
    dlg->answerFile(other.filePath("sem extensao"), 2);
    salvarArquivoCnf(st);
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).initialDir, other.path());
    // No .dat extension is added to a name typed without one.
    EXPECT_TRUE(QFile::exists(other.filePath("sem extensao")));
}

TEST_F(ConfigFileMenuTest, OpenLoadsTheFileAndRemembersItsFolder)
{
    ProgramState source;
    fill(source);
    write(other.filePath("a.dat"), configParaArquivo(source));

    dlg->answerFile(other.filePath("a.dat"), 2);
    abrirArquivoCnf(st);
    const DialogCall call = dlg->last(DialogCall::Kind::Open);
    EXPECT_EQ(call.filterIndex, 2);
    EXPECT_EQ(call.initialDir, start.filePath("cnf"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(storedFields(st), storedFields(source));
    EXPECT_EQ(st.mDirArqCnf, other.path());
}

TEST_F(ConfigFileMenuTest, CancelledDialogsDoNothing)
{
    fill(st);
    const ProgramState before = st;
    dlg->answerFile(std::nullopt);
    salvarArquivoCnf(st);
    dlg->answerFile(std::nullopt);
    abrirArquivoCnf(st);
    // An empty name counts as a cancel, the same as no answer.
    dlg->answerFile(QString());   // a dialog that reports no name
    abrirArquivoCnf(st);

    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(QDir(start.filePath("cnf")).isEmpty());
    EXPECT_EQ(QDir(start.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(storedFields(st), storedFields(before));
    EXPECT_EQ(st.mDirArqCnf, start.filePath("cnf"));
    // Nothing was saved or opened, so the header is still unset.
    EXPECT_TRUE(st.gCabArq.isUnset());
}

TEST_F(ConfigFileMenuTest, AnInvalidFileIsReportedAndChangesNothing)
{
    struct Case {
        const char* name;
        // A null array writes no file; the empty but non-null "" writes a zero-byte file.
        QByteArray file;   // empty name: no file at all
        const char* text;
        const char* title;
    } cases[] = {
        {"bad header", "\"QUEP_cnf_Inst_Rev_01\"\r\n", "Arquivo invalido ", "Aviso"},
        {"cut short", savedImage().left(300), "Arquivo invalido ", "Aviso"},
        {"empty", QByteArray(""), "Arquivo invalido ", "Aviso"},
        {"missing", QByteArray(), "File not found", "Warning"},
    };
    for (const Case& c : cases) {
        ProgramState s;
        s.gDirInicial = start.path();
        s.mDirArqCnf = start.filePath("cnf");
        s.gIpm = 1500;
        s.gCabArq = "ArquivoconfKAV";
        const QString path = other.filePath(QStringLiteral("%1.dat").arg(c.name));
        if (!c.file.isNull())
            write(path, c.file);
        dlg->clear();
        dlg->answerFile(path, 2);
        abrirArquivoCnf(s);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << c.name;
        // Each refusal names the file on its last line.
        EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.text) + "\n" + path) << c.name;
        EXPECT_EQ(dlg->lastMsg().title, c.title) << c.name;
        EXPECT_EQ(dlg->lastMsg().buttons, MsgButtons::OK) << c.name;
        // A refused open keeps the field values, the header and the remembered folder.
        EXPECT_EQ(s.gIpm, 1500) << c.name;
        EXPECT_TRUE(s.gUnIpm.isUnset()) << c.name;
        EXPECT_EQ(s.gCabArq, "ArquivoconfKAV") << c.name;
        EXPECT_EQ(s.mDirArqCnf, start.filePath("cnf")) << c.name;
    }
}

TEST_F(ConfigFileMenuTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    const QString path = other.filePath("kav.dat");
    write(path, "old");

    // The infinite value makes the save fail before the file is touched.
    st.gUsc = std::numeric_limits<double>::infinity();   // cannot be written
    dlg->answerFile(path, 2);
    salvarArquivoCnf(st);
    EXPECT_EQ(read(path), "old");
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().title, "Warning");
    EXPECT_NE(dlg->lastMsg().icon, MsgIcon::Information);

    st.gUsc = 115;
    dlg->clear();
    const QString semPasta = other.filePath("no such folder/kav.dat");
    dlg->answerFile(semPasta, 2);
    salvarArquivoCnf(st);
    // A folder that does not exist is not created: exactly one box and no file.
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // The refusal, the system's reason, then the file on the last line.
    const QStringList linhas = dlg->lastMsg().text.split(QLatin1Char('\n'));
    ASSERT_EQ(linhas.size(), 3) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(linhas[0], "Path/File acess error");
    EXPECT_FALSE(linhas[1].trimmed().isEmpty());
    EXPECT_EQ(linhas[2], QDir::toNativeSeparators(semPasta));
    EXPECT_EQ(dlg->lastMsg().title, "Warning");
    EXPECT_FALSE(QFileInfo::exists(other.filePath("no such folder")));
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"kav.dat"});
    EXPECT_EQ(read(path), "old");
    // Failed saves change neither the remembered folder nor the header.
    EXPECT_EQ(st.mDirArqCnf, start.filePath("cnf"));
    EXPECT_TRUE(st.gCabArq.isUnset());
}

TEST_F(ConfigFileMenuTest, AFolderThatIsGoneStartsTheDialogInTheStartDirectory)
{
    // A remembered folder that is gone, unset or empty falls back to gDirInicial.
    for (const Valor& folder : {Valor(start.filePath("gone")), Valor(), Valor(QString())}) {
        st.mDirArqCnf = folder;
        dlg->clear();
        abrirArquivoCnf(st);   // cancelled
        EXPECT_EQ(dlg->last(DialogCall::Kind::Open).initialDir, start.path());
    }
    // A relative folder is taken from the start directory, not the current one.
    st.mDirArqCnf = "cnf";
    dlg->clear();
    abrirArquivoCnf(st);
    // "cnf" is resolved against gDirInicial, not the process's current folder.
    EXPECT_EQ(dlg->last(DialogCall::Kind::Open).initialDir, start.filePath("cnf"));
}
