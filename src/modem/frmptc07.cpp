/*
 * Edits the link configuration: connection kind, port, baud rate, byte format, time-out,
 * instrument address, dial command, phone number and initialisation string. carregar fills the
 * fields from ProgramState, offers only the ports that LocCom finds usable, and lets the
 * connection option show or hide the modem frames. cmdOk_Click checks the port, address, baud rate
 * and byte format in that order. On the first failure it refuses and writes nothing; otherwise it
 * stores every field into ProgramState, marks gPrtCnf and closes. Fechar closes without storing.
 */
#include "modem/frmptc07.h"

#include "modem/modemlink.h"
#include "app/escolhaporta.h"
#include "core/conv.h"
#include "platform/dialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

// There are four entries, which must match the four optByt buttons and the four label texts built
// in carregar.
const std::array<const char*, 4> frmPtc07::kByteFormats = EscolhaPorta::kFormatosByte;
// These are the baud rates offered in the list; because the box is editable, another rate can be
// typed and is accepted by cmdOk_Click if it is positive and within kBaudMax.
const std::array<int, 6> frmPtc07::kBaudRates{600, 1200, 2400, 4800, 9600, 19200};

namespace {
const QString kProbeSettings = QStringLiteral("19200,n,8,1");
// A baud rate above this value is refused by cmdOk_Click.
constexpr double kBaudMax = 2147483647;   // what a port can be asked for

// Numbers use up to 15 significant digits, so 5000 shows as "5000" and not in exponent form.
QString textoDe(const Valor& v)
{
    if (v.isNumber())
        return QString::number(v.toNumber(), 'g', 15);
    return v.toText();
}
} // namespace

frmPtc07::frmPtc07(ProgramState& st) : Screen(st, QStringLiteral("frmPtc07"))
{
    setWindowTitle(QStringLiteral("Modem"));
    statusBar()->hide();

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);

    fraCnx = new QGroupBox(QStringLiteral("Connection"), central);
    fraCnx->setObjectName(QStringLiteral("fraCnx"));
    auto* lCnx = new QVBoxLayout(fraCnx);
    const QString cnx[2] = {QStringLiteral("Modem"), QStringLiteral("Direct")};
    for (int i = 0; i < 2; ++i) {
        optModem[i] = new QRadioButton(cnx[i], fraCnx);
        optModem[i]->setObjectName(QStringLiteral("optModem(%1)").arg(i));
        lCnx->addWidget(optModem[i]);
        // toggled fires for the button turned off as well, so only the one turned on updates the
        // frames.
        connect(optModem[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optModemClick(i); });
    }

    auto* campos = new QFormLayout;
    cmbCom = new QComboBox(central);
    cmbCom->setObjectName(QStringLiteral("cmbCom"));
    cmbCom->setEditable(true);
    cmbCom->setEditText(QStringLiteral("Com"));
    cmbBdRt = new QComboBox(central);
    cmbBdRt->setObjectName(QStringLiteral("cmbBdRt"));
    cmbBdRt->setEditable(true);
    cmbBdRt->setEditText(QStringLiteral("Baud Rate"));
    txtTmrOut = new QLineEdit(QStringLiteral("5000"), central);
    txtTmrOut->setObjectName(QStringLiteral("txtTmrOut"));
    lblEndI = new QLabel(QStringLiteral("Endereço do instrumento na Rede"), central);
    lblEndI->setObjectName(QStringLiteral("lblEndI"));
    txtEndI = new QLineEdit(central);
    txtEndI->setObjectName(QStringLiteral("txtEndI"));
    campos->addRow(QStringLiteral("Com"), cmbCom);
    campos->addRow(QStringLiteral("Baud Rate"), cmbBdRt);
    campos->addRow(QStringLiteral("Time Out"), txtTmrOut);
    campos->addRow(lblEndI, txtEndI);

    fraFone = new QGroupBox(QStringLiteral("Phone number"), central);
    fraFone->setObjectName(QStringLiteral("fraFone"));
    auto* lFone = new QHBoxLayout(fraFone);
    txtCmd = new QLineEdit(QStringLiteral("ATDT"), fraFone);
    txtCmd->setObjectName(QStringLiteral("txtCmd"));
    txtCmd->setMaximumWidth(80);
    txtFone = new QLineEdit(fraFone);
    txtFone->setObjectName(QStringLiteral("txtFone"));
    lFone->addWidget(txtCmd);
    lFone->addWidget(txtFone);

    fraInStr = new QGroupBox(QStringLiteral("Inicialization Sting"), central);
    fraInStr->setObjectName(QStringLiteral("fraInStr"));
    auto* lIni = new QHBoxLayout(fraInStr);
    chkInStr = new QCheckBox(fraInStr);
    chkInStr->setObjectName(QStringLiteral("chkInStr"));
    Text1 = new QLineEdit(QStringLiteral("$RS485"), fraInStr);
    Text1->setObjectName(QStringLiteral("Text1"));
    lIni->addWidget(chkInStr);
    lIni->addWidget(Text1);

    fraByt = new QGroupBox(QStringLiteral("Byte"), central);
    fraByt->setObjectName(QStringLiteral("fraByt"));
    auto* lByt = new QVBoxLayout(fraByt);
    for (int i = 0; i < int(kByteFormats.size()); ++i) {
        optByt[i] = new QRadioButton(QString::fromLatin1(kByteFormats[std::size_t(i)]), fraByt);
        optByt[i]->setObjectName(QStringLiteral("optByt(%1)").arg(i));
        lByt->addWidget(optByt[i]);
    }

    cmdOk = new QPushButton(QStringLiteral("&OK"), central);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdFch);

    grade->addWidget(fraCnx, 0, 0);
    grade->addLayout(campos, 0, 1);
    grade->addWidget(fraFone, 1, 0, 1, 2);
    grade->addWidget(fraInStr, 2, 0, 1, 2);
    grade->addWidget(fraByt, 3, 0, 1, 2);
    grade->addLayout(botoes, 4, 0, 1, 2);
    setCentralWidget(central);
}

void frmPtc07::carregar()
{
    ProgramState& st = estado();
    // An unset time-out counts as 0, so it shows the minimum; any other value at or above the
    // minimum shows as limitarTmrOut bounds it.
    const double tmr = st.gTmrOut.isUnset() ? 0 : st.gTmrOut.toNumber();
    txtTmrOut->setText(textoDe(tmr < kTmrOutMinMs ? Valor(kTmrOutMinMs) : limitarTmrOut(st.gTmrOut)));

    txtFone->setText(st.gMdmFone.toText());
    txtCmd->setText(st.gMdmCmd.toText());
    Text1->setText(st.gMdmStrIni.toText());
    chkInStr->setChecked(st.gMdmInStr == 1);

    setWindowTitle(st.texto(QStringLiteral("Msg019")));
    cmdFch->setText(st.texto(QStringLiteral("Msg073")));
    tituloErro_ = st.texto(QStringLiteral("Msg082"));
    // The byte labels are built from a prefix, a parity text and a stop-bit suffix; entries 0 and
    // 3 share the Msg203 parity text. For example, entry 1 reads "8,e,1  -  ", the Msg204 text,
    // then "  1 Stop Bit".
    const char* paridade[4] = {"Msg203", "Msg204", "Msg205", "Msg203"};
    const char* inicio[4] = {"8,n,2  -  ", "8,e,1  -  ", "8,o,1  -  ", "8,n,1  -  "};
    const char* fim[4] = {"  2 Stop Bit", "  1 Stop Bit", "  1 Stop Bit", "  1 Stop Bit"};
    for (int i = 0; i < 4; ++i)
        optByt[i]->setText(QString::fromLatin1(inicio[i]) + st.texto(QString::fromLatin1(paridade[i]))
                           + QString::fromLatin1(fim[i]));

    cmbBdRt->clear();
    for (int b : kBaudRates)
        cmbBdRt->addItem(QString::number(b));
    // The list starts with nothing selected and shows the placeholder; the stored gBdRt is
    // selected only if it is one of the six listed rates.
    cmbBdRt->setCurrentIndex(-1);
    cmbBdRt->setEditText(QStringLiteral("Baud Rate"));
    for (int i = 0; i < int(kBaudRates.size()); ++i)
        if (st.gBdRt == kBaudRates[std::size_t(i)]) {
            cmbBdRt->setCurrentIndex(i);
            break;
        }

    txtEndI->setText(textoDe(st.gEndereco));

    // Selecting an option only shows or hides the modem frames; the state
    // changes at OK.
    optModem[st.gMdmCnx == 1 ? 1 : 0]->setChecked(true);
    // The click handler is also called directly, because setChecked on a button already checked
    // emits no toggled signal; any gMdmCnx other than 1 selects Modem.
    optModemClick(st.gMdmCnx == 1 ? 1 : 0);
    // A stored format not in the list leaves no byte option checked, which cmdOk_Click then
    // refuses.
    if (const int i = EscolhaPorta::indiceFormato(st.gFmtByt); i >= 0)
        optByt[i]->setChecked(true);

    // Each port that opens goes to the top of the list, so it runs from the
    // highest port down and the first entry is chosen.
    cmbCom->clear();
    // LocCom returns 0 for a usable port. Scanning upward and inserting at the top leaves the list
    // in descending order.
    for (int n = 1; n <= kPortas; ++n)
        if (LocCom(n) == 0)
            cmbCom->insertItem(0, QStringLiteral("Com %1").arg(n));
    if (cmbCom->count() == 0) {
        cmbCom->setEditText(QStringLiteral("Com"));
        DialogService::instance().msgBox(QStringLiteral(" Com isn't available"), MsgButtons::OK, MsgIcon::Critical,
                                         tituloErro_, this);
    } else {
        cmbCom->setCurrentIndex(0);
    }
}

// Returns 0 when the port is usable and 1 otherwise. The port of the main modem link counts as
// usable without being probed.
int frmPtc07::LocCom(int porta)
{
    if (ModemLink* m = modemLinkDe(estado()); m && m->portaNumero() == porta)
        return 0;   // held by the main link, which this dialog configures
    return EscolhaPorta::abre(porta, kProbeSettings) ? 0 : 1;
}

void frmPtc07::optModemClick(int i)
{
    // Index 0 is Modem, which needs the phone and initialisation frames; index 1 is Direct, which
    // hides them.
    const bool modem = i == 0;
    fraInStr->setVisible(modem);
    fraFone->setVisible(modem);
}

void frmPtc07::recusar(const QString& texto)
{
    EscolhaPorta::recusar(estado(), this, texto);
}

void frmPtc07::cmdOk_Click()
{
    // A click that arrives while the window is closing is ignored.
    if (fechando())
        return;
    // The time-out within what the link can wait: at least 500 ms, at most a minute.
    double tmr = conv::val(txtTmrOut->text());
    // For example, "200" becomes 500 before limitarTmrOut applies its upper bound.
    if (tmr < kTmrOutMinMs)
        tmr = kTmrOutMinMs;
    tmr = limitarTmrOut(tmr).toNumber();
    // "Com 7" and "Com 12": the number in the fifth and sixth characters.
    const long long porta = conv::roundHalfEven(conv::val(cmbCom->currentText().mid(4, 2)));
    const double bdRt = conv::val(cmbBdRt->currentText());
    int formato = -1;
    // The buttons share one frame and are mutually exclusive, so at most one is found; if none is
    // checked, formato stays -1.
    for (int i = 0; i < int(optByt.size()); ++i)
        if (optByt[i]->isChecked())
            formato = i;

    // The checks run in order: port, address, baud rate, byte format. The first failure is
    // reported and nothing is stored.
    if (porta < 1) {
        recusar(QStringLiteral("Não foi especificado a porta de comunicação"));
        return;
    }
    const long long endereco = conv::roundHalfEven(conv::val(txtEndI->text()));
    // The bounds apply after rounding, so "0.5" becomes 0 and "255.5" becomes 256, and both are
    // refused.
    if (endereco < 1 || endereco > 255) {
        recusar(QStringLiteral("Endereço invalido "));
        return;
    }
    // Written as a negation so that a NaN, for which every comparison is false, is refused too.
    if (!(bdRt > 0 && bdRt <= kBaudMax)) {
        recusar(QStringLiteral("Não foi especificado o Baud Rate"));
        return;
    }
    // Without a byte format the settings text would name no line.
    if (formato < 0) {
        recusar(QStringLiteral("Não foi especificado o formato do byte"));
        return;
    }

    ProgramState& st = estado();
    const QString fmt = QString::fromLatin1(kByteFormats[std::size_t(formato)]);
    st.gTmrOut = tmr;
    st.gPorta = int(porta);
    st.gBdRt = bdRt;
    st.gFmtByt = fmt;
    // The settings text is the baud rate, a comma and the byte-format text; for example, 9600
    // gives "9600," followed by the format.
    st.gParCom = QString::number(bdRt, 'g', 15) + QLatin1Char(',') + fmt;
    st.gTpCmn = 485;
    st.gEndereco = int(endereco);
    // Only the Direct option stores 1; Modem stores 0.
    st.gMdmCnx = optModem[1]->isChecked() ? 1 : 0;
    st.gPrtCnf = 1;
    st.gMdmFone = txtFone->text();
    st.gMdmCmd = txtCmd->text();
    st.gMdmStrIni = Text1->text();
    st.gMdmInStr = chkInStr->isChecked() ? 1 : 0;
    close();
}
