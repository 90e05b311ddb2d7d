// The event memory service screen and its early form against a simulated
// meter, in virtual time.
#include "eventostest.h"

#include "classic/events/frmler_ev.h"
#include "core/conv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace eventostest;
using namespace Eventos;

namespace {
// A tab character, placed between the fields of each displayed line and added at the end of every
// line's field list.
const QString T = QString(QChar(9));

// Reads an ".evn" file back by splitting its lines on blanks, and prints
// the number of lines, the values of each line, and where each value starts.
const char* kLeitorEvn = R"PY(
import sys, json
data = open(sys.argv[1], 'rb').read().decode('cp1252')
lines = data.split('\r\n')
out = {'lines': [l.split() for l in lines], 'starts': [], 'trail': lines[-1]}
for l in lines[:-1]:
    out['starts'].append([i for i in range(len(l)) if l[i] != ' ' and (i == 0 or l[i-1] == ' ')])
print(json.dumps(out))
)PY";
} // namespace

class EvTest : public EventosTest {
protected:
    // Opens the screen and runs "Ler Info" so that later reads are allowed. It then clears the
    // recorded exchanges and dialog calls, so each test counts only the requests and dialogs it
    // causes itself.
    frmLer_Ev* informado()
    {
        auto* t = abrir<frmLer_Ev>();
        EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
        bus->clearExchanges();
        dlg->calls.clear();
        return t;
    }
    // Writes one 16-bit word straight into the simulated ring at a word index. It bypasses the
    // bus, so no request is counted.
    void escreverPalavra(int palavra, int valor) { memoria->anel[std::size_t(palavra)] = std::uint16_t(valor); }
};

TEST_F(EvTest, LoadsWithTheQuotientAndReadsNothing)
{
    auto* t = abrir<frmLer_Ev>();
    // The expected text is built with the locale's decimal separator, so the check holds under any
    // locale.
    EXPECT_EQ(t->Label16->text(), "99" + QString(conv::decimalSeparator()) + "9999999741591");
    EXPECT_EQ(t->Command2->text(), "Ler Info");
    EXPECT_TRUE(t->Option1[0]->isChecked());
    EXPECT_EQ(t->Option1[0]->objectName(), "Option1(0)");
    EXPECT_EQ(t->txtNrBlk->text(), "1");
    // The range button and the start bar stay disabled until an information read has succeeded.
    EXPECT_FALSE(t->Command6->isEnabled());
    EXPECT_FALSE(t->HScroll1->isEnabled());
    EXPECT_TRUE(principal.isEnabled());
    // "Ler Mm_Ev" before "Ler Info" sends nothing and shows nothing.
    EXPECT_EQ(t->Command1_Click(), TelaEventos::Fim::Recusado);
    EXPECT_EQ(quantos(), 0);
    EXPECT_TRUE(t->texto1().isEmpty());
}

TEST_F(EvTest, ReadsTheInformationAndCollectsTheReplies)
{
    // Pointer 32764 = 127 x 256 + 252 = 0x7FFC. The labels below show it in decimal, as its high
    // and low bytes, and as hex in whole and split form.
    SimEventos::definirPonteiro(inst(), 32764);
    auto* t = abrir<frmLer_Ev>();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 3, 1, 39, 0, 10}), bytes({1, 3, 0, 80, 0, 69}),
                                                  bytes({1, 67, 3, 0, 0, 122})}));
    EXPECT_EQ(t->Label2->text(), "32764");
    EXPECT_EQ(t->Label3->text(), "127");
    EXPECT_EQ(t->Label4->text(), "252");
    EXPECT_EQ(t->Label5->text(), "7FFC");
    EXPECT_EQ(t->Label6->text(), "7F");
    EXPECT_EQ(t->Label7->text(), "FC");
    // Both bars count positions as negative values, so a minimum of -8192 reaches position 8192.
    EXPECT_EQ(t->HScroll1->minimum(), -8192);
    EXPECT_EQ(t->HScroll2->minimum(), -8192);
    EXPECT_TRUE(t->HScroll1->isEnabled());
    EXPECT_TRUE(t->Command6->isEnabled());
    EXPECT_EQ(t->PosLeitura, 0);
    // The three replies sit at fixed offsets 0, 30 and 200, with zero fill after each. The total
    // is 25+5 + 143+27 + 127+24 = 351 bytes.
    ASSERT_EQ(t->BufInfo.size(), 351);
    const auto& ex = bus->exchanges();
    EXPECT_EQ(t->BufInfo.mid(0, 25), ex[0].reply);
    EXPECT_EQ(t->BufInfo.mid(25, 5), QByteArray(5, '\0'));
    EXPECT_EQ(t->BufInfo.mid(30, 143), ex[1].reply);
    EXPECT_EQ(t->BufInfo.mid(173, 27), QByteArray(27, '\0'));
    EXPECT_EQ(t->BufInfo.mid(200, 127), ex[2].reply);
    EXPECT_EQ(t->BufInfo.mid(327), QByteArray(24, '\0'));
}

TEST_F(EvTest, FailedInformationReadStops)
{
    auto* t = abrir<frmLer_Ev>();
    // Only frames whose second byte is 67 go unanswered, so the two earlier reads succeed and the
    // third times out.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        SimFaults x;
        x.noReply = std::uint8_t(f[1]) == 67;
        return x;
    });
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Falhou);
    // Three requests were sent: the two answered reads and the unanswered third one.
    EXPECT_EQ(quantos(), 3);
    EXPECT_EQ(t->Label2->text(), "100");   // the pointer came
    EXPECT_FALSE(t->HScroll1->isEnabled());
    EXPECT_FALSE(t->Command6->isEnabled());
    // The third block is never filled, and the bars stay locked as before the read.
    EXPECT_EQ(t->BufInfo.mid(200, 127), QByteArray(127, '\0'));
    EXPECT_EQ(t->statusPanel(1), "Sem resposta");
    EXPECT_EQ(t->ListaVarEvento, ListaVarEvento{});
}

TEST_F(EvTest, ReadsOneRecordInThreeForms)
{
    // With pointer 4660, position 1 is 4660 - 4 = 4656 = 0x1230. That gives the address bytes 18,
    // 48 in the request and the "1230 - " prefix on each line.
    SimEventos::definirPonteiro(inst(), 4660);
    auto* t = informado();
    t->txtNrBlk->clear();
    t->txtNrBlk->setText("1");
    // The four words at 4656..4659 form one record, shown byte by byte with the high byte first.
    // For example, 0x0AFF gives 010 and 255, and 0x6401 gives 100 and 001.
    escreverPalavra(4656, 0x0000);
    escreverPalavra(4657, 0x0001);
    escreverPalavra(4658, 0x0AFF);
    escreverPalavra(4659, 0x6401);
    EXPECT_EQ(t->Command1_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, 18, 48, 0, 4})});
    EXPECT_EQ(t->texto1(), "1230 - " + T + "000, " + T + "000, " + T + "000, " + T + "001, " + T + "010, " + T
                               + "255, " + T + "100, " + T + "001, " + T);
    // The HEX form shows the same eight bytes as two hex digits each.
    t->Option1[1]->setChecked(true);
    t->Command1_Click();
    EXPECT_EQ(t->texto1(), "1230 - " + T + "00, " + T + "00, " + T + "00, " + T + "01, " + T + "0A, " + T + "FF, "
                               + T + "64, " + T + "01, " + T);

    // "Valor": one line more for each read; Text2 the last one.
    t->Option1[2]->setChecked(true);
    escreverPalavra(4658, 0x0111);   // entry 1 (I1), maximum, SD 1
    t->Command1_Click();
    escreverPalavra(4658, 0x3C00);   // power on
    t->Command1_Click();
    // "HEX" ended its text without a line break, so the first "Valor" line is joined to it. After
    // the two "Valor" reads the text has two lines plus the empty piece after the final CR LF.
    const QStringList linhas = t->texto1().split("\r\n");
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[2].isEmpty());
    // "Valor" appends to what "HEX" left.
    EXPECT_EQ(linhas[0], "1230 - " + T + "00, " + T + "00, " + T + "00, " + T + "01, " + T + "0A, " + T + "FF, " + T
                             + "64, " + T + "01, " + T + "1230 - " + T + "00 / 00 / 00" + T + "00 : 00 : 01" + T
                             + "001" + T + "I1" + T + "017" + T + "25601" + T + "0008" + T
                             + QString("7.813").replace('.', conv::decimalSeparator()) + " A" + T + "> Max Normal "
                             + T + " SD 1 ");
    // The high byte 0x3C = 60 is the event shown here. This line has no variable or value fields.
    EXPECT_EQ(linhas[1], "1230 - " + T + "00 / 00 / 00" + T + "00 : 00 : 01" + T + " 60" + T + " Instrumento foi energizado");
    EXPECT_EQ(t->Text2->text(), linhas[1]);
    EXPECT_EQ(t->Label16->text(), "1");

    // Without an answer no display changes.
    SimEventos::falharLeituras(inst(), 1, 1);
    t->Option1[0]->setChecked(true);
    EXPECT_EQ(t->Command1_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(t->texto1().split("\r\n").size(), 3);
    EXPECT_EQ(t->Text2->text(), linhas[1]);
    EXPECT_EQ(t->statusPanel(1), "Sem resposta");
}

TEST_F(EvTest, PositionsAndTheAddressWrap)
{
    // With pointer 2, position 1 gives 2 - 4 = -2, which wraps to 65534 = 255, 254.
    SimEventos::definirPonteiro(inst(), 2);
    auto* t = informado();
    t->txtNrBlk->clear();
    t->txtNrBlk->setText("1");
    t->Command1_Click();
    EXPECT_EQ(pedidos().back(), bytes({1, 65, 6, 255, 254, 0, 4}));
    struct Caso { const char* texto; long long pos; };
    // The box is parsed into a position as it is typed. Text that is not a number gives 0, and a
    // fraction is cut toward zero.
    for (const Caso c : {Caso{"abc", 0}, Caso{"12", 12}, Caso{"12.7", 12}, Caso{"", 0}, Caso{"-3", -3}}) {
        t->txtNrBlk->setText(c.texto);
        EXPECT_EQ(t->PosLeitura, c.pos) << c.texto;
    }
    t->txtNrBlk->setText("0");
    // ">>" lowers the position by one and writes it back to the box. Here 0 becomes -1, whose
    // address is 2 + 4 = 6.
    t->Command4_Click();   // ">>"
    EXPECT_EQ(t->PosLeitura, -1);
    EXPECT_EQ(t->txtNrBlk->text(), "-1");
    bus->clearExchanges();
    t->Command1_Click();
    EXPECT_EQ(pedidos().back(), bytes({1, 65, 6, 0, 6, 0, 4}));
    // "<<" raises the position by one, so two presses take -1 to 1.
    t->Command3_Click();   // "<<"
    t->Command3_Click();
    EXPECT_EQ(t->PosLeitura, 1);
    EXPECT_EQ(t->txtNrBlk->text(), "1");
    EXPECT_EQ(quantos(), 1);   // the steps send nothing
    // A bar sets the position without touching the box.
    TelaEventos::moverPara(t->HScroll1, 5);
    EXPECT_EQ(t->Label17->text(), hex(enderecoRegistro(2, 5)));
    EXPECT_EQ(t->txtNrBlk->text(), "1");
    bus->clearExchanges();
    t->Command1_Click();
    // Bar position 5 gives 2 - 20 = -18, which wraps to 65518 = 0xFFEE.
    EXPECT_EQ(pedidos().back(), bytes({1, 65, 6, 255, 238, 0, 4}));   // 2 - 20 + 65536
}

TEST_F(EvTest, AnyTypedPositionGivesAnAddress)
{
    // Pointer 2: the address is 2 - 4 x position brought into 0..65535. A
    // number beyond 10^18 either way counts by its remainder modulo 65536.
    SimEventos::definirPonteiro(inst(), 2);
    auto* t = informado();
    struct Caso { QString texto; long long pos; int hi, lo; };
    // Each case gives the typed text, the position it becomes, and the two address bytes sent. For
    // example, 1234567890123456789 counts by its remainder 33024, and 2 - 4 x 33024 = -132094
    // wraps to 64514 = 252, 2. Below 10^18 the value is kept, so 123456789012345678 becomes
    // 123456789012345680, the nearest double. "1e" reads as 1, and "-3.9" as -3 for an address of
    // 2 + 12 = 14.
    const Caso casos[] = {
        {"9999999999999999999", 0, 0, 2},
        {"1234567890123456789", 33024, 252, 2},
        {"-1234567890123456789", 32512, 4, 2},
        {"12345678901234567891", 2048, 224, 2},
        {"1234567890123456789012345", 0, 0, 2},
        {"1e308", 0, 0, 2},
        {"-1e308", 0, 0, 2},
        {"1e400", 0, 0, 2},
        {"2147483648", 2147483648, 0, 2},
        {"4294967296", 4294967296, 0, 2},
        {"9223372036854775808", 0, 0, 2},
        {"18446744073709551616", 0, 0, 2},
        {"65536", 65536, 0, 2},
        {"123456789012345678", 123456789012345680, 50, 194},
        {"-123456789012345678", -123456789012345680, 205, 66},
        {"-0", 0, 0, 2},
        {"1e", 1, 255, 254},
        {".", 0, 0, 2},
        {"1" + QString(299, QLatin1Char('0')), 0, 0, 2},
        {"-3.9", -3, 0, 14},
        {"abc", 0, 0, 2},
        {"", 0, 0, 2},
    };
    for (const Caso& c : casos) {
        t->txtNrBlk->setText(c.texto);
        EXPECT_EQ(t->PosLeitura, c.pos) << c.texto.left(30).toStdString();
        bus->clearExchanges();
        t->Command1_Click();
        EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, c.hi, c.lo, 0, 4})})
            << c.texto.left(30).toStdString();
    }
    // The steps go on from the position taken.
    t->txtNrBlk->setText("1000000000000000000");
    t->Command3_Click();   // "<<"
    EXPECT_EQ(t->txtNrBlk->text(), "1000000000000000001");
    t->txtNrBlk->setText("-1000000000000000000");
    t->Command4_Click();   // ">>"
    EXPECT_EQ(t->txtNrBlk->text(), "-1000000000000000001");
    t->txtNrBlk->setText("12345678901234567891");
    t->Command3_Click();
    EXPECT_EQ(t->txtNrBlk->text(), "2049");
}

TEST_F(EvTest, ResetsWithoutAQuestion)
{
    auto* t = informado();
    // The reset is sent at once, with no confirmation dialog. The simulator then counts one reset
    // and the register 295 that "Ler Info" reads is zero.
    EXPECT_EQ(t->Command7_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 7})});
    EXPECT_EQ(bus->exchanges()[0].reply.size(), 6);
    EXPECT_TRUE(dlg->calls.empty());
    EXPECT_EQ(memoria->resets, 1);
    EXPECT_EQ(inst().reg(295), 0);
    // The emptied memory reads as empty records.
    t->Command2_Click();
    t->Option1[2]->setChecked(true);
    t->txtNrBlk->clear();
    t->txtNrBlk->setText("1");
    t->Command1_Click();
    EXPECT_EQ(t->Text2->text(), "FFFC - " + T + "Não Possui Evento");   // 0 - 4 + 65536
    SimFaults f;
    f.noReply = true;
    inst().setFaults(f);
    // A failed reset reports through the status panel only, again without a dialog.
    EXPECT_EQ(t->Command7_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(t->statusPanel(1), "Sem resposta");
    EXPECT_TRUE(dlg->calls.empty());
}

TEST_F(EvTest, RangeViewAndDumpFile)
{
    auto* t = informado();
    // The start bar at 5 and the end bar at 2 read positions 4, 3 and 2. From pointer 100 these
    // are addresses 84, 88 and 92, which is 0x54, 0x58 and 0x5C.
    TelaEventos::moverPara(t->HScroll1, 5);
    TelaEventos::moverPara(t->HScroll2, 2);
    bus->clearExchanges();
    const QString arq = caminho(QStringLiteral("d.evn"));
    // Filter index 2 selects the ".evn" entry. The saved file's name is shown in a message
    // afterward.
    dlg->answerFile(arq, 2);
    EXPECT_EQ(t->Command6_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 65, 6, 0, 84, 0, 4}), bytes({1, 65, 6, 0, 88, 0, 4}),
                                                  bytes({1, 65, 6, 0, 92, 0, 4})}));
    const auto save = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(save.filter, "todos arquivos (*.*)|*.*|configuração (*.evn)|*.evn");
    EXPECT_EQ(save.filterIndex, 2);
    EXPECT_EQ(dlg->lastMsg().text, arq);
    const QStringList linhas = t->texto1().split("\r\n");
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith("54 - " + T));
    EXPECT_TRUE(linhas[2].startsWith("5C - " + T));
    EXPECT_EQ(t->Text2->text(), linhas[2]);
    // Label16 shows the numeric time code of the last record read, the one at address 92.
    EXPECT_EQ(t->Label16->text(), QString::number(noAnel(92).tempo));
    EXPECT_EQ(t->PosLeitura, 2);
    EXPECT_FALSE(t->ProgressBar1->isVisibleTo(t));

    const QJsonObject o = QJsonDocument::fromJson(python(QString::fromLatin1(kLeitorEvn), {arq}).toUtf8()).object();
    const QJsonArray l = o["lines"].toArray();
    ASSERT_EQ(l.size(), 25 + 5 + 1);   // the CR LF after the last line
    EXPECT_EQ(o["trail"].toString(), "");
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(l[i].toArray().size(), 14) << i;
        const QJsonArray s = o["starts"].toArray()[i].toArray();
        for (int j = 0; j < 14; ++j)
            EXPECT_EQ(s[j].toInt(), 14 * j) << i << " " << j;
    }
    EXPECT_EQ(l[0].toArray()[0].toString(), "01");
    EXPECT_EQ(l[0].toArray()[1].toString(), "03");
    EXPECT_EQ(l[0].toArray()[2].toString(), "20");
    EXPECT_EQ(l[2].toArray()[2].toString(), "01");   // the scale reply at index 30
    EXPECT_EQ(l[2].toArray()[3].toString(), "03");
    const QByteArray r1 = bus->exchanges()[0].reply;
    for (int j = 0; j < 14; ++j)
        EXPECT_EQ(l[25].toArray()[j].toString().toInt(), std::uint8_t(r1[j])) << j;
    EXPECT_EQ(l[27].toArray()[3].toString(), "04");
    for (int i = 28; i < 30; ++i)
        for (const auto& v : l[i].toArray())
            EXPECT_EQ(v.toString(), "00");
}

TEST_F(EvTest, RangeReadRefusedOrStopped)
{
    auto* t = informado();
    // The range is refused while the start is not past the end; both bars are at their opening
    // place here.
    EXPECT_EQ(t->Command6_Click(), TelaEventos::Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, "Inicio <= Final\rAjustrar o Scroll Bar de Inicio e de Final");
    EXPECT_EQ(quantos(), 0);

    TelaEventos::moverPara(t->HScroll1, 6);
    bus->clearExchanges();
    dlg->calls.clear();
    // The start bar is at 6 and the end is at position 0. Position 5 reads fine, then position 4
    // fails twice: three requests, one record, and no file dialog.
    SimEventos::falharLeituras(inst(), 2, 2);
    EXPECT_EQ(t->Command6_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(quantos(), 3);
    EXPECT_EQ(dlg->lastMsg().text, "Sem resposta\r\nA leitura parou na posição 4\r\nRegistros lidos: 1");
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);   // no dump
    EXPECT_EQ(t->texto1().split("\r\n").size(), 2);
    EXPECT_TRUE(t->Command6->isEnabled());

    // A cancelled dialog writes nothing.
    bus->clearExchanges();
    SimEventos::falharLeituras(inst(), 99, 1);
    dlg->answerFile(std::nullopt);
    EXPECT_EQ(t->Command6_Click(), TelaEventos::Fim::Cancelado);
    // No read fails here, so positions 5 down to 0 are read: six requests before the file dialog
    // is cancelled.
    EXPECT_EQ(quantos(), 6);   // down to position 0: the bar of "Final" was not moved
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(EvTest, SaveShowsTheTimeCodes)
{
    auto* t = informado();
    TelaEventos::moverPara(t->HScroll1, 3);
    t->Option1[2]->setChecked(true);
    t->Command1_Click();
    ASSERT_FALSE(t->texto1().isEmpty());
    bus->clearExchanges();
    dlg->answerFile(caminho("e.csv"), 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    // From bar 3, the save reads positions 2, 1 and 0. It ends on the record at the pointer, 100,
    // and clears the text.
    EXPECT_EQ(quantos(), 3);   // down to position 0: the bar of "Final" was not moved
    EXPECT_EQ(t->Label16->text(), QString::number(noAnel(100).tempo));
    EXPECT_TRUE(t->texto1().isEmpty());
}

TEST_F(EvTest, EarlyFormTakesItsListFromTheInformationBlock)
{
    SimEventos::definirEntradas(inst(), 3);
    // The low byte 106 is the first event variable. With three inputs the list becomes 106, 107
    // and 108, followed by 0.
    inst().setReg(297, 0x5A00 | 106);
    auto* t = abrir<frmLer_Ev_01>();
    EXPECT_EQ(t->Command2->text(), "Iniciar");
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 3, 1, 39, 0, 21}), bytes({1, 3, 0, 80, 0, 69}),
                                                  bytes({1, 3, 1, 39, 0, 21})}));
    EXPECT_EQ(t->ListaVarEvento[0], 106);
    EXPECT_EQ(t->ListaVarEvento[1], 107);
    EXPECT_EQ(t->ListaVarEvento[2], 108);
    EXPECT_EQ(t->ListaVarEvento[3], 0);
    EXPECT_TRUE(t->BufInfo.isEmpty());
    EXPECT_TRUE(t->Command6->isEnabled());
    TelaEventos::moverPara(t->HScroll1, 4);
    bus->clearExchanges();
    EXPECT_EQ(t->Command6_Click(), TelaEventos::Fim::Feito);
    // Start bar 4 reads positions 3 down to 0. That makes four requests, and four lines plus the
    // empty piece after the last CR LF.
    EXPECT_EQ(quantos(), 4);
    EXPECT_EQ(t->texto1().split("\r\n").size(), 5);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_EQ(t->Command7->text(), "Reset Memoria");
}
