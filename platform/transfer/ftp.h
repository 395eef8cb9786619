#pragma once

#include <QString>

#include <functional>

namespace platform {

// Where and how to reach an FTP server.
struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;
    int timeoutSeconds = 15;   // for each operation
    // Called every few milliseconds while an operation runs (the window keeps painting).
    std::function<void()> whileWaiting;
};

// Downloads files from one FTP server in binary mode (TYPE I), reusing the connection.
class FtpClient {
public:
    explicit FtpClient(FtpSettings settings);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // remotePath is relative to the login folder ("dir/file"). The file is written under a
    // temporary name and renamed when complete; a failure leaves localFile as it was and
    // gives false with the reason in error() (never the password). A file longer than maxBytes
    // (0: any length) ends the transfer as soon as that shows, and nothing is kept of it.
    bool download(const QString &remotePath, const QString &localFile, qint64 maxBytes = 0);
    QString error() const { return m_error; }

private:
    FtpSettings m_settings;
    void *m_curl = nullptr;
    void *m_multi = nullptr;   // holds the connection between downloads
    QString m_error;
};

}  // namespace platform
