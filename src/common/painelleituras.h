#pragma once
// The readings of the classic indication screens: the frames of currents,
// voltages, powers, power factors, angles, demands, frequency, energies and
// the time, each value label with its name and unit label, by their design
// names (lblI1, lblGri1, Frame4, ...).
#include "common/decodclassico.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <vector>

struct ProgramState;

class PainelLeituras {
public:
    struct Opcoes {
        bool energias = true;                       // the two energy frames
        QStringList nomesFp{"C1", "C2", "C3", "CT"};   // names beside the power factors
        QString unidadeEnergiaAtiva = QStringLiteral("MWh");
        QString unidadeEnergiaReativa = QStringLiteral("Mvarh");
    };

    // Builds the frames into a grid of `pai`.
    QGridLayout* montar(QWidget* pai, const Opcoes& o);

    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }
    QGroupBox* quadro(const QString& nome) const { return quadros_.value(nome); }

    // Writes each text into its label, in order.
    void escrever(const std::vector<decodclassico::Escrita>& escritas);

    // The translated captions of the frames and of the energy names; Frame6
    // ("Cos PHI") takes Msg218 only where the screen asks for it.
    void legendas(const ProgramState& st, bool frame6Traduzido);

private:
    QGroupBox* novoQuadro(QWidget* pai, const QString& nome, const QString& titulo);
    QLabel* novoRotulo(QWidget* pai, const QString& nome, const QString& texto);

    QHash<QString, QLabel*> rotulos_;
    QHash<QString, QGroupBox*> quadros_;
};
