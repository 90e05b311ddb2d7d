/*
 * Builds and runs the serial port dialog. Each radio button's toggled-on signal reaches a handler
 * that writes that choice into the program state straight away. The baud and byte handlers also
 * rebuild gParCom, and the link handler shows or hides the RS485 widgets. carregar translates the
 * captions, checks the options that match the stored state, which runs those same handlers, and
 * disables ports a probe cannot open. cmdOkClick validates the choices, completes the settings,
 * sets gPrtCnf and opens and closes the port once, reporting any failure in a message box.
 */
#include "mainwindow/frmptc.h"

#include "app/controles.h"
#include "app/escolhaporta.h"

#include "core/conv.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

// The table is shared with EscolhaPorta, so an index from EscolhaPorta::indiceFormato is also an
// index into optByt.
const std::array<const char*, 4> frmPtc::kByteFormats = EscolhaPorta::kFormatosByte;

namespace {
// The settings every port is probed with at load.
const QString kProbeSettings = QStringLiteral("9600,n,8,2");

using controles::opcao;

} // namespace

frmPtc::frmPtc(ProgramState& st) : Screen(st, QStringLiteral("frmPtc"))
{
    setWindowTitle(QStringLiteral("Porta de Comunicação"));
    statusBar()->hide();

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);

    fraCmn = new QGroupBox(QStringLiteral("Comunicação"), central);
    fraCmn->setObjectName(QStringLiteral("fraCmn"));
    auto* lCmn = new QVBoxLayout(fraCmn);
    const QString cmnCaption[2] = {QStringLiteral("RS 232  Comunicação Local"),
                                   QStringLiteral("RS 485  Comunicação através da rede")};
    for (int i = 0; i < 2; ++i) {
        optCmn[i] = opcao(QStringLiteral("optCmn"), i, cmnCaption[i], fraCmn);
        lCmn->addWidget(optCmn[i]);
        // In an exclusive group Qt emits toggled for the button turned off as well as the one
        // turned on. The on test makes each handler run once per change.
        connect(optCmn[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optCmnClick(i); });
    }

    fraCom = new QGroupBox(QStringLiteral("Porta"), central);
    fraCom->setObjectName(QStringLiteral("fraCom"));
    auto* lCom = new QVBoxLayout(fraCom);
    for (int i = 0; i < 5; ++i) {
        optCom[i] = opcao(QStringLiteral("optCom"), i, QStringLiteral("COM %1").arg(i + 1), fraCom);
        lCom->addWidget(optCom[i]);
        connect(optCom[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optComClick(i); });
    }

    frmBdRt = new QGroupBox(QStringLiteral("Baud Rate"), central);
    frmBdRt->setObjectName(QStringLiteral("frmBdRt"));
    auto* lBd = new QVBoxLayout(frmBdRt);
    for (int i = 0; i < int(kBaudRates.size()); ++i) {
        optBdRT[i] = opcao(QStringLiteral("optBdRT"), i, QString::number(kBaudRates[i]), frmBdRt);
        lBd->addWidget(optBdRT[i]);
        connect(optBdRT[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optBdRTClick(i); });
    }

    fraByt = new QGroupBox(QStringLiteral("Byte"), central);
    fraByt->setObjectName(QStringLiteral("fraByt"));
    auto* lByt = new QVBoxLayout(fraByt);
    for (int i = 0; i < int(kByteFormats.size()); ++i) {
        optByt[i] = opcao(QStringLiteral("optByt"), i, QString::fromLatin1(kByteFormats[i]), fraByt);
        lByt->addWidget(optByt[i]);
        connect(optByt[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optBytClick(i); });
    }

    lblEndI = new QLabel(QStringLiteral("Endereço do instrumento na Rede"), central);
    lblEndI->setObjectName(QStringLiteral("lblEndI"));
    lblEndI->setTextFormat(Qt::PlainText);
    txtEndI = new QLineEdit(central);
    txtEndI->setObjectName(QStringLiteral("txtEndI"));

    cmdOk = new QPushButton(QStringLiteral("&OK"), central);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    auto* endereco = new QHBoxLayout;
    endereco->addWidget(lblEndI);
    endereco->addWidget(txtEndI);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdFch);

    grade->addWidget(fraCmn, 0, 0, 1, 3);
    grade->addWidget(fraCom, 1, 0);
    grade->addWidget(frmBdRt, 1, 1);
    grade->addWidget(fraByt, 1, 2);
    grade->addLayout(endereco, 2, 0, 1, 3);
    grade->addLayout(botoes, 3, 0, 1, 3);
    setCentralWidget(central);

    // Design state: the RS485 groups hidden except the byte frame.
    frmBdRt->hide();
    // fraByt is not hidden here. Only mostrarGruposRs485(false), run when RS232 is chosen, hides
    // it together with the other RS485 widgets.
    lblEndI->hide();
    txtEndI->hide();
}

void frmPtc::carregar()
{
    ProgramState& st = estado();
    setWindowTitle(st.texto(QStringLiteral("Msg019")));
    fraCmn->setTitle(st.texto(QStringLiteral("Msg119")));
    optCmn[0]->setText(st.texto(QStringLiteral("Msg117")));
    optCmn[1]->setText(st.texto(QStringLiteral("Msg118")));
    fraCom->setTitle(st.texto(QStringLiteral("Msg120")));
    // Options 0 and 3 share the Msg203 parity word. Option 1, for example, reads "8,e,1  -  ",
    // then the Msg204 text, then "  1 Stop Bit".
    const char* paridade[4] = {"Msg203", "Msg204", "Msg205", "Msg203"};
    const char* inicio[4] = {"8,n,2  -  ", "8,e,1  -  ", "8,o,1  -  ", "8,n,1  -  "};
    const char* fim[4] = {"  2 Stop Bit", "  1 Stop Bit", "  1 Stop Bit", "  1 Stop Bit"};
    for (int i = 0; i < 4; ++i)
        optByt[i]->setText(QString::fromLatin1(inicio[i]) + st.texto(QString::fromLatin1(paridade[i]))
                           + QString::fromLatin1(fim[i]));
    lblEndI->setText(st.texto(QStringLiteral("Msg121")));
    cmdFch->setText(st.texto(QStringLiteral("Msg073")));
    // These texts are kept for cmdOkClick, so its error messages use the language in force at the
    // last load.
    txtPortaInvalida_ = st.texto(QStringLiteral("Msg122"));
    txtPortaAberta_ = st.texto(QStringLiteral("Msg123"));
    txtTituloErro_ = st.texto(QStringLiteral("Msg082"));

    // Selecting an option runs its action, so the state is rebuilt from the
    // preselected values. RS232 runs first and sets 9600, which step 4 selects.
    if (st.gTpCmn == 232)
        optCmn[0]->setChecked(true);
    else if (st.gTpCmn == 485)
        optCmn[1]->setChecked(true);

    const long long porta = st.gPorta.toInt();
    // A port number outside 1 to 5 checks no option here.
    if (porta >= 1 && porta <= 5)
        optCom[std::size_t(porta - 1)]->setChecked(true);

    // The first equal rate is checked; for example, 38400 checks optBdRT[6], and a rate not in the
    // table checks nothing. For RS232 the link step has already checked optBdRT[1] with signals
    // blocked, so 9600 toggles nothing here.
    for (int i = 0; i < int(kBaudRates.size()); ++i)
        if (st.gBdRt == kBaudRates[i]) {
            optBdRT[i]->setChecked(true);
            break;
        }

    // An address of 0 leaves the field as it is; otherwise the number is shown, for example 12 as
    // "12".
    if (st.gEndereco.toInt() != 0)
        txtEndI->setText(QString::number(st.gEndereco.toInt()));

    // A port that cannot be opened now is offered disabled (still selected
    // when it is the current one).
    for (int i = 0; i < 5; ++i)
        if (VrfCom(i + 1) != 0)
            optCom[i]->setEnabled(false);

    // An unknown gFmtByt gives -1 and checks nothing. Checking an option runs optBytClick, which
    // rebuilds gParCom.
    if (const int i = EscolhaPorta::indiceFormato(st.gFmtByt); i >= 0)
        optByt[i]->setChecked(true);
}

int frmPtc::VrfCom(int porta)
{
    return EscolhaPorta::abre(porta, kProbeSettings) ? 0 : 1;
}

void frmPtc::mostrarGruposRs485(bool on)
{
    // The four RS485 widgets move together; the link and port frames stay visible.
    frmBdRt->setVisible(on);
    lblEndI->setVisible(on);
    txtEndI->setVisible(on);
    fraByt->setVisible(on);
}

QString frmPtc::parCom()
{
    const ProgramState& st = estado();
    // For example, gBdRt 19200 and gFmtByt "n,8,2" give "19200,n,8,2".
    return QString::number(st.gBdRt.toInt()) + QLatin1Char(',') + st.gFmtByt.toText();
}

// RS232 forces 9600 and the fixed settings text but leaves gFmtByt alone; cmdOkClick sets the
// RS232 byte format. RS485 only shows the widgets, and gParCom keeps its value until a baud or
// byte option is chosen or OK is pressed.
void frmPtc::optCmnClick(int i)
{
    ProgramState& st = estado();
    if (i == 0) {
        st.gTpCmn = 232;
        mostrarGruposRs485(false);
        st.gBdRt = 9600;
        st.gParCom = QStringLiteral("9600,n,8,2");
        // The hidden baud choice follows the state, so that going back to
        // RS485 shows the rate in force.
        const QSignalBlocker block(optBdRT[1]);
        // Signals are blocked, so optBdRTClick does not run and rebuild gParCom from whatever
        // gFmtByt holds. optBdRT[1] is 9600 in kBaudRates.
        optBdRT[1]->setChecked(true);
    } else {
        st.gTpCmn = 485;
        mostrarGruposRs485(true);
    }
}

void frmPtc::optComClick(int i)
{
    estado().gPorta = i + 1;
}

void frmPtc::optBdRTClick(int i)
{
    ProgramState& st = estado();
    st.gBdRt = kBaudRates[std::size_t(i)];
    st.gParCom = parCom();
}

void frmPtc::optBytClick(int i)
{
    ProgramState& st = estado();
    st.gFmtByt = QString::fromLatin1(kByteFormats[std::size_t(i)]);
    st.gParCom = parCom();
}

void frmPtc::recusar(const QString& texto)
{
    EscolhaPorta::recusar(estado(), this, texto);
}

void frmPtc::cmdOkClick()
{
    if (fechando())
        return;
    ProgramState& st = estado();
    // The checks run in order: link type, port, then the chosen type's own fields. The first
    // failure is reported through recusar and ends the click.
    if (st.gTpCmn.isEmpty() || st.gTpCmn.toNumber() == 0) {
        recusar(QStringLiteral("Não foi especificado o tipo de comunicação"));
        return;
    }
    if (st.gPorta.toInt() == 0) {
        recusar(QStringLiteral("Não foi especificado a porta de comunicação"));
        return;
    }
    // RS232 ignores any address, baud or byte option shown earlier and fixes address 1 and the
    // 9600,n,8,2 settings.
    if (st.gTpCmn == 232) {
        st.gEndereco = 1;
        st.gFmtByt = QStringLiteral("n,8,2");
        st.gParCom = QStringLiteral("9600,n,8,2");
    } else if (st.gTpCmn == 485) {
        // "." is the only decimal point here; a half goes to the even neighbour.
        const long long endereco = conv::roundHalfEven(conv::val(txtEndI->text()));
        // The address is stored before the range check whenever it fits in 16 bits, so a refused
        // 300 is still kept in gEndereco. A value beyond 16 bits leaves the previous address in
        // place.
        if (endereco >= -32768 && endereco <= 32767)
            st.gEndereco = int(endereco);
        // The accepted range is 1 to 255; 0 and 256 are refused.
        if (endereco < 1 || endereco > 255) {
            recusar(QStringLiteral("Endereço invalido "));
            return;
        }
        if (st.gBdRt.isUnset() || st.gBdRt.toNumber() == 0) {
            recusar(QStringLiteral("Não foi especificado o Baud Rate"));
            return;
        }
        // Without a byte format the settings text would name no line.
        if (EscolhaPorta::indiceFormato(st.gFmtByt) < 0) {
            recusar(QStringLiteral("Não foi especificado o formato do byte"));
            return;
        }
        st.gParCom = parCom();
    }
    st.gPrtCnf = 1;

    auto port = PortFactory::make();
    // A new port object opens st.porta() with the completed settings; on success both the port and
    // the dialog are closed.
    const PortError err = port->open(st.porta(), st.gParCom.toText());
    if (err == PortError::None) {
        port->close();
        close();
        return;
    }
    // The flag stays 1: the choices were accepted, the port is what failed.
    const QString detalhe = port->errorText();
    // AlreadyOpen picks the Msg123 text and any other error picks the Msg122 text. The port's own
    // error text follows on a new line when it is not empty.
    const QString msg = err == PortError::AlreadyOpen ? txtPortaAberta_ : txtPortaInvalida_;
    DialogService::instance().msgBox(detalhe.isEmpty() ? msg : msg + QLatin1Char('\n') + detalhe, MsgButtons::OK,
                                     MsgIcon::Critical, txtTituloErro_, this);
}
