#pragma once
// src/app is the floor every screen stands on; it includes no family folder
// and not the main window.
//
// What every screen has: status bar panels, its link, its closing flag,
// disabling the main window while it is open, and one copy per program.
#include "app/programstate.h"
#include "link/linkserial.h"

#include <QLabel>
#include <QMainWindow>
#include <QVector>

class Screen : public QMainWindow, public LinkHost {
    Q_OBJECT
public:
    Screen(ProgramState& state, const QString& name, QWidget* parent = nullptr);
    ~Screen() override;

    ProgramState& estado() { return st_; }

    // Shows the screen: a loaded screen is only made visible; a new one is
    // created, shown and loaded. Returns the screen.
    //
    // A screen chosen while its close is under way (hidden, its last steps
    // still to run: a wait on its link, an unload time-out, its next tick)
    // is not that copy, which would close itself after all: a new copy is
    // made, and it opens once the old one is gone (its port closed, its
    // closing steps done). So does a screen with a link chosen while another
    // screen's close still holds a port open. Meanwhile the new copy keeps
    // the main window as an open screen does, and choosing it again returns it.
    template <class T, class... Args>
    static T* mostrar(ProgramState& st, Args&&... args)
    {
        return mostrarComo<T>(st, QString::fromLatin1(T::staticMetaObject.className()), std::forward<Args>(args)...);
    }
    // The same for one class that serves several screens, each under its own
    // name (the key of its one copy).
    template <class T, class... Args>
    static T* mostrarComo(ProgramState& st, const QString& key, Args&&... args)
    {
        if (Screen* s = st.telas.value(key); s && !s->fechamentoEmCurso()) {
            if (!s->aberturaPendente_) {
                s->show();
                s->raise();
                s->activateWindow();
            }
            return static_cast<T*>(s);
        }
        T* s = new T(st, std::forward<Args>(args)...);
        static_cast<Screen*>(s)->chave_ = key;
        st.telas[key] = s;
        static_cast<Screen*>(s)->abrirTela();
        return s;
    }

    // LinkHost
    void setStatusPanel(int panel, const QString& text) override;
    QString statusPanel(int panel) const override;
    QString text(const QString& key) const override { return st_.texto(key); }
    QWidget* dialogParent() override { return this; }
    QString enderecoCompartilhado() const override { return st_.gEndereco.toText(); }

    LinkSerial* link() { return link_; }
    bool fechando() const { return closing_; }
    // The screen was asked to close and has not finished yet (it may be
    // hidden already, or wait for a box to return).
    bool fechamentoEmCurso() const { return closing_ || acompanhada_; }
    // Chosen while another close was under way: it opens once that is done.
    bool aberturaPendente() const { return aberturaPendente_; }
    // The program ends: the screen is marked closing, so that its waits end
    // at once and its sequences stop; it is hidden, without its closing steps.
    void encerrarPrograma();

protected:
    // The screen's link with its options; created once, in the constructor.
    LinkSerial& criarLink(const LinkOptions& options);
    // Opens the screen's port with the shared port number and settings. A port
    // that cannot be opened leaves the screen open and offline.
    bool abrirPorta();
    // Whether the last failed exchange failed at the port (it could not be
    // opened, or it went away), so that nothing reached the instrument.
    bool falhaNaPorta() const;
    // The cause of the last failed exchange for a screen's own message: the
    // port's text (the link's textoFalha()) where it failed at the port, else
    // `semResposta`, the screen's words for an instrument that did not answer.
    QString causaFalha(const QString& semResposta) const;
    // Sets the number of status bar panels (1 by default).
    void setPanelCount(int n);
    // The screen disables the main window while it is open.
    void setDesabilitaPrincipal(bool on) { disablesMain_ = on; }
    // The screen loads before it is first shown, so that it appears with what
    // its load read (the window is shown once the load has returned).
    void setCarregaAntesDeMostrar(bool on) { loadsBeforeShow_ = on; }

    // What the screen does when it loads (after it is shown) and when it closes.
    virtual void carregar() {}
    virtual void descarregar() {}

    // The screen has taken a close that its own last steps complete later
    // (an unload time-out, its next tick): from now on it is hidden and the
    // main window is given back, so that the user may go on at once, and a
    // choice of this screen meanwhile makes a new copy once this one is gone.
    // Called by a screen whose closeEvent ignores the close and closes later.
    void iniciarFechamento();

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void abrirTela();
    void abrir();
    void abrirPendente();
    void terminar();

    QString chaveTela() const;
    // Whether the screen's opening waits for a close under way: its own old
    // copy's, or one that holds a port while this screen has a link.
    bool esperaFechamentos() const;
    // The close under way is followed (telasFechando) until it finishes or
    // is called off; then the copies that waited for it are opened.
    void acompanharFechamento();
    void deixarFechamento();
    static void abrirEsperando(ProgramState& st);
    void reterPrincipal();
    void devolverPrincipal();

    ProgramState& st_;
    QString chave_;   // the key of the one copy; the class name when empty
    LinkSerial* link_ = nullptr;
    QVector<QLabel*> panels_;
    bool closing_ = false;
    bool disablesMain_ = false;
    bool loadsBeforeShow_ = false;
    bool finished_ = false;
    bool fechaAposCaixa_ = false;   // a close waits for the open boxes
    bool fechamentoProprio_ = false;   // iniciarFechamento() was called
    bool acompanhada_ = false;         // in st.telasFechando
    bool aberturaPendente_ = false;
    bool principalRetida_ = false;     // counted in st.retencoesPrincipal
};
