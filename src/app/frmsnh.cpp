/*
 * Builds the access dialog and handles its two buttons. A proxy style makes the entry box's
 * password character "*" whatever the platform style is, and the box uses a fixed-pitch font. OK
 * copies the typed text into gSenha, beeps and closes. Cancel only closes. carregar puts in the
 * translated texts and gives the box the focus.
 */
#include "app/frmsnh.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Shows every typed character of a password field as "*".
class EstiloAsterisco : public QProxyStyle {
public:
    // Only the password-character hint is changed; every other hint is answered by the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

frmSnh::frmSnh(ProgramState& state) : Screen(state, QStringLiteral("frmSnh"))
{
    setWindowTitle(QStringLiteral("Senha"));
    statusBar()->hide();

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);

    Frame1 = new QGroupBox(QStringLiteral("Senha"), centro);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(Frame1);
    txtSnh = new QLineEdit(Frame1);
    txtSnh->setObjectName(QStringLiteral("txtSnh"));
    auto* estilo = new EstiloAsterisco;
    // setStyle does not take ownership of the style, so parenting it to the line edit makes it get
    // deleted together with the line edit.
    estilo->setParent(txtSnh);
    txtSnh->setStyle(estilo);
    txtSnh->setEchoMode(QLineEdit::Password);
    // Courier is requested by name; the TypeWriter hint lets Qt fall back to another fixed-pitch
    // font when Courier is not available.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    txtSnh->setFont(courier);
    frameLayout->addWidget(txtSnh);
    layout->addWidget(Frame1);

    auto* botoes = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&OK"), centro);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    Cancela = new QPushButton(QStringLiteral("&Cancela"), centro);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    botoes->addStretch();
    botoes->addWidget(cmdOk);
    botoes->addWidget(Cancela);
    layout->addLayout(botoes);
    setCentralWidget(centro);

    connect(cmdOk, &QPushButton::clicked, this, &frmSnh::cmdOk_Click);
    connect(Cancela, &QPushButton::clicked, this, &frmSnh::Cancela_Click);
    // OK is the default button: Enter in the text box presses it.
    connect(txtSnh, &QLineEdit::returnPressed, cmdOk, &QPushButton::click);
}

void frmSnh::carregar()
{
    Cancela->setText(estado().texto(QStringLiteral("Msg073")));
    Frame1->setTitle(estado().texto(QStringLiteral("Msg197")));
    setWindowTitle(estado().texto(QStringLiteral("Msg197")));
    txtSnh->setFocus();
}

void frmSnh::cmdOk_Click()
{
    // The text is stored exactly as typed, including when it is empty; nothing checks it here.
    estado().gSenha = txtSnh->text();
    QApplication::beep();
    close();
}

void frmSnh::Cancela_Click()
{
    // Cancel stores nothing, so gSenha keeps its previous value.
    close();
}
