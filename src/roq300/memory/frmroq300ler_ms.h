#pragma once
// "Ler Memoria de Massa": saves a chosen range of the ROQ300's load profile
// into a CSV file.
//
// "Iniciar" reads the memory's status (registers 182 to 186) and offers the
// record positions on the two scroll bars, position 1 (the newest) at their
// right end; each bar shows the date and time of the record it points at.
// "Salvar" reads the scale and the variable list first, and only when both
// make sense creates the file; the rows are the positions "Inicio" - 1 down to
// "Final", oldest first. A record that does not come stops the export and the
// file is kept with the rows written before it, said to be incomplete.
#include "app/screen.h"
#include "common/massmemory/registroms.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

class frmROQ300Ler_MS : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Ler_MS(ProgramState& st);

    QPushButton* Command2 = nullptr;   // "Iniciar"
    QPushButton* Command5 = nullptr;   // "Salvar"
    QPushButton* cmdFch = nullptr;
    QGroupBox* Frame1 = nullptr;       // "Andamento"
    QGroupBox* Frame2 = nullptr;       // "Inicio"
    QGroupBox* Frame3 = nullptr;       // "Final"
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Cancelado, Fechada, Ocupado };
    Fim Command2_Click();
    Fim Command5_Click();

    int PosInicio() const { return posInicio_; }
    int PosFinal() const { return posFinal_; }
    int TamRegMS() const { return status_ ? status_->L() : 4; }
    bool Exportando() const { return exportando_; }

protected:
    void carregar() override;

private:
    enum class Barra { Inicio, Final };
    void HScroll_Change(Barra b);
    // Reads the record at position k; its reply, or nullopt.
    std::optional<QByteArray> lerRegistro(int k);
    void mostrarRegistro(Barra b, int k);
    void atualizar();

    std::optional<RegistroMS::Status> status_;
    RegistroMS::Escala escala_;
    int posInicio_ = 2;
    int posFinal_ = 1;
    bool exportando_ = false;
    bool ocupado_ = false;
    bool pendente_[2] = {false, false};
};
