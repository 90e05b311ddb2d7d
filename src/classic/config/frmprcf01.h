#pragma once
// "  Pré Configurar ": prepares a new classic instrument at the factory. One
// run writes the chosen model's default configuration image, clears the
// energy counters (ROQ60 and KAV also get their mass and event memories reset
// and their clock set), personalises serial number, product number, date of
// manufacture, address and calibration voltage, and applies the configuration
// (function 72). Every frame is sent, then the screen pauses (500 ms ticks,
// shown in the progress bar), then takes the reply.
//
// The typed address must be a whole number 1..255 and the serial number one
// of 0..65535, and the shared address the instrument is reached at must be
// 1..255; anything else is refused before a frame is sent. A frame that
// gets no valid reply stops the run there with one message naming it:
// nothing more is sent, the configuration is not applied, the shared address
// stays as it was and the screen stays open. Only a complete run moves the
// shared address to the new one, and then closes the screen.
#include "app/screen.h"
#include "classic/config/imagempreconfig.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmPrCf01 : public Screen {
    Q_OBJECT
public:
    explicit frmPrCf01(ProgramState& st);

    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, ImagemPreConfig::kModelos> Option1{};
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 3> Option2{};
    QLabel* Label4 = nullptr;
    QLineEdit* txtEnd = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtNsr = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblNpr = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblDfb = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lblMfb = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdFch = nullptr;
    QGroupBox* Frame1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    struct Resultado {
        enum class Fim {
            Feito,      // every frame answered, applied; the screen closes
            Recusado,   // a typed value was refused; nothing was sent
            Parou,      // frame `quadro` (1-based) got no valid reply; nothing after it was sent
            Fechado,    // the screen closed meanwhile
            Ocupado     // a run was already under way
        };
        Fim fim = Fim::Feito;
        int quadro = 0;
    };
    // "Pré Configurar".
    Resultado Command1_Click();

    ImagemPreConfig::Modelo modelo() const { return modelo_; }
    int tensao() const { return v_; }
    int decimais() const { return d_; }

protected:
    void carregar() override;

private:
    void Option1_Click(int i);
    void Option2_Click(int i);
    // Sends one frame, pauses, takes its reply. False when it got none.
    bool enviar(const ImagemPreConfig::Quadro& q);

    ImagemPreConfig::Modelo modelo_ = ImagemPreConfig::Modelo::PUX96;
    int v_ = 254;
    int d_ = 1;
    bool ocupado_ = false;
};
