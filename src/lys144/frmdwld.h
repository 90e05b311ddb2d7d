#pragma once
// "Arquivo de configuração": the download file of the LYS144 configuration
// screens, created in one mode and sent in the other.
//
// Create mode ("Criar arquivo"): "Iniciar arquivo" starts a file (an existing
// one is emptied); from then on every configuration write that a recording
// screen builds is appended to it, until "Finalizar arquivo" or the screen
// closes. Send mode ("Download"): "Abrir arquivo" opens a file (checked whole;
// a file that is not a sound download file is refused with "Arquivo
// incompatível"), which also takes further recorded frames; "Download" sends
// its records one by one at the present instrument address, each awaiting
// its acknowledgement (1200 ms), then the apply frame (function 72, no
// reply), closes the file and the screen. A record that is not acknowledged
// stops the download there: the status bar names it, nothing is applied and
// the screen stays open.
#include "app/dwlrecorder.h"
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class frmDwLd : public Screen {
    Q_OBJECT
public:
    explicit frmDwLd(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;   // "Iniciar arquivo"
    QPushButton* Command2 = nullptr;   // "Finalizar arquivo"
    QGroupBox* Frame2 = nullptr;
    QPushButton* Command3 = nullptr;   // "Abrir arquivo"
    QPushButton* Command4 = nullptr;   // "Download"
    QLabel* Label1 = nullptr;

    DwlRecorder& gravador() { return gravador_; }
    QString modelo() const { return modelo_; }

    // The mode gModoDwl and the model of the selected instrument, applied
    // each time a menu item shows the screen.
    void aplicarModo();

    bool Command1_Click();
    void Command2_Click();
    bool Command3_Click();
    enum class Fim { Enviado, Parou, Recusado, Fechada, Ocupada };
    Fim Command4_Click();

    static constexpr int kEsperaMs = 1200;

protected:
    void carregar() override;
    void descarregar() override;

private:
    void atualizar();

    DwlRecorder gravador_;
    QString modelo_;
    bool enviando_ = false;
};
