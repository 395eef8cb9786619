/*
 * Downloads one file over FTP with libcurl into a QSaveFile, so the local file is replaced only
 * when the whole transfer succeeded. The client keeps one easy handle for its life, and download
 * sets every option anew on each call. A failure leaves a message in m_error and returns false.
 */
#include "platform/ftp.h"

#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

namespace platform {

namespace {

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    auto *f = static_cast<QSaveFile *>(file);
    const qint64 n = qint64(size * count);
    // Returning anything other than the byte count makes libcurl abort with a write error, so a
    // short write gives 0.
    return f->write(data, n) == n ? size_t(n) : 0;
}

// libcurl's global start, once per process.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

FtpClient::FtpClient(FtpSettings settings) : m_settings(std::move(settings))
{
    // A static local: set up when the first client is built and cleaned up at program exit.
    static CurlGlobal global;
    m_curl = curl_easy_init();
}

FtpClient::~FtpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

bool FtpClient::download(const QString &remotePath, const QString &localFile)
{
    m_error.clear();
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl || m_settings.host.isEmpty()) {
        m_error = QStringLiteral("Není zadán server FTP.");
        return false;
    }
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(m_settings.host);
    url.setPort(m_settings.port);
    url.setPath(QLatin1Char('/') + remotePath);
    const QByteArray urlText = url.toEncoded();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();

    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Soubor %1 nelze zapsat: %2").arg(localFile, file.errorString());
        return false;
    }
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);   // binary: TYPE I
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_settings.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.timeoutSeconds));
    // A transfer that stalls for the time-out ends it as well.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_settings.timeoutSeconds));
    // "-" selects active mode on the default interface; nullptr keeps the default passive mode.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_settings.passive ? nullptr : "-");
    // EPSV is off, so passive mode uses plain PASV.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    // libcurl uses no signals for its time-outs, which threads need.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    // The buffer is local to this call, while the handle outlives it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        // Drops the partial download and leaves any earlier file as it was.
        file.cancelWriting();
        // libcurl's detailed text is preferred; when it is empty, the generic text for the code is
        // used.
        m_error = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(rc));
        return false;
    }
    if (!file.commit()) {
        m_error = QStringLiteral("Soubor %1 nelze zapsat: %2").arg(localFile, file.errorString());
        return false;
    }
    return true;
}

}  // namespace platform
