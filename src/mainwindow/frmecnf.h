#pragma once
// src/mainwindow is the top of the program: it may include every family's
// screens; nothing below includes it.
//
// The main window: the program's only entry. A menu bar that leads to every
// other screen, the rules that show, hide, enable and check its items by
// instrument type, port flag and access word, and the program's start-up and
// exit.
#include "app/programstate.h"
#include "mainwindow/regrasmenu.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <functional>

class QAction;
class QMenu;

class frmEcnf : public QMainWindow {
    Q_OBJECT
public:
    explicit frmEcnf(ProgramState& state, QWidget* parent = nullptr);
    ProgramState& estado() { return st_; }
    QLabel* panel(int i) { return i == 1 ? panel1_ : nullptr; }

    // A menu item by its design name; for a menu or submenu, its menu action
    // (which carries its visible and enabled state). nullptr for no such item.
    QAction* item(const QString& nome) const { return itens_.value(nome); }
    // A menu or submenu by its design name.
    QMenu* menu(const QString& nome) const { return menus_.value(nome); }

    // An item's own enabled state, whether it is visible or not. Qt reports a
    // hidden action as disabled and restores its own state when it is shown
    // again, so the rules set and read the state through these two.
    bool habilitado(const QString& nome) const;
    void setHabilitado(const QString& nome, bool habilitado);

    // Start-up: records the start directory, clears the captions, port and
    // download flags, hides the three ROQ300 items, reads the settings file
    // and loads the translation. Run once, before the window is shown.
    void carregar();

    // The focus rules: digital-output rule, port rule, access step A, the
    // captions when they are out of date, then the type rules. Run each time
    // the window is activated.
    void Form_GotFocus();
    // The type rules: common step, type step for gTipoInstr, access step B.
    void Def_Instr();
    // "Fechar comunicação": clears the port flag and re-runs the focus rules.
    void mnuFchCm_Click();
    // A model item of "Instrumento": check mark, type code, type rules.
    void escolherModelo(const QString& itemModelo);

    // What ends the program once the settings are written and the other
    // screens discarded; by default it quits the application's event loops.
    void setEncerramento(std::function<void()> f) { encerrar_ = std::move(f); }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construirMenus();
    void ligarItens();
    // Runs a menu handler; an activation during it runs the focus rules once
    // the handler has returned.
    void executar(const std::function<void()>& acao);
    void ativado();
    // Applies one rule cell to an item (the cell says which property).
    void definir(const char* item, char celula);
    void passoAcesso(PassoAcesso passo);
    void marcarModelo(const QString& itemModelo);
    void descartarTelas();

    ProgramState& st_;
    QLabel* panel1_ = nullptr;
    class ModemLink* modem_ = nullptr;   // the main window's own link over the modem
    QHash<QString, QAction*> itens_;
    QHash<QString, QMenu*> menus_;
    std::function<void()> encerrar_;
    int emAcao_ = 0;
    bool focoPendente_ = false;
    int focos_ = 0;
    bool encerrado_ = false;
    bool traducaoDaCarga_ = false;   // the loading read the translation file
};
