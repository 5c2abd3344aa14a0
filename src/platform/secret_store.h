#pragma once

#include <QString>

// The desktop's secret store (the Secret Service of GNOME and others, KWallet) for the few secrets the program
// keeps, behind one seam: tests install a store of their own, so they never reach the user's real one.
class SecretStore {
public:
    enum class Status {
        Found,
        Missing,     // the store answers but holds nothing under the name
        Unavailable, // no store answers (none running, access refused, no answer in time)
    };
    struct Read {
        Status status = Status::Unavailable;
        QString value;
    };

    virtual ~SecretStore() = default;

    virtual Read read(const QString& name) = 0;
    // False when no store takes it.
    virtual bool write(const QString& name, const QString& value) = 0;
    // True when the store answered (whether or not it held the name).
    virtual bool remove(const QString& name) = 0;

    static SecretStore& current();
    // Installs a store (not owned); nullptr restores the desktop's.
    static void setCurrent(SecretStore* store);
};

// The desktop's store through QtKeychain, under the service name "Velmora". Each call waits for the store's
// answer in a local event loop that takes no user input, at most kAnswerMs; a store that does not answer in
// time counts as unavailable for the rest of the run.
class KeychainSecretStore : public SecretStore {
public:
    static constexpr int kAnswerMs = 5000;

    Read read(const QString& name) override;
    bool write(const QString& name, const QString& value) override;
    bool remove(const QString& name) override;

private:
    bool gaveUp_ = false;
};
