/*
 * Downloads single files over FTP with libcurl. The constructor creates one easy handle and one
 * multi handle, and both live as long as the client. download sets the connection options on the
 * easy handle and hands what arrives to writeToFile, which writes it into a QSaveFile. perform
 * drives the transfer in short polling steps and calls the settings' whileWaiting between them.
 * The length limit is enforced twice, and localFile is replaced only when the transfer succeeds
 * and the commit works.
 */
#include "platform/transfer/ftp.h"

#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

namespace platform {

namespace {

// State shared between download and writeToFile through CURLOPT_WRITEDATA; it lives on download's
// stack, so it is valid only while perform runs.
struct Prijem {
    QSaveFile *file;
    qint64 limit;   // 0: any length
    qint64 received = 0;
    bool tooLong = false;
};

// Returning less than size*count makes libcurl end the transfer with a write error. With limit
// 100, received 90 and a chunk of 20, 110 > 100 sets tooLong and returns 0, so nothing of that
// chunk is written.
size_t writeToFile(char *data, size_t size, size_t count, void *prijem)
{
    auto *p = static_cast<Prijem *>(prijem);
    const qint64 n = qint64(size * count);
    if (p->limit > 0 && p->received + n > p->limit) {
        p->tooLong = true;
        return 0;   // ends the transfer
    }
    p->received += n;
    // A short write to the file also returns 0 and ends the transfer; download then reports
    // libcurl's error text.
    return p->file->write(data, n) == n ? size_t(n) : 0;
}

// libcurl's global start, once per process.
struct CurlGlobal {
    // Used through a function-local static in the constructor, so the init runs at the first
    // FtpClient and the cleanup at process exit.
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The path always gets a leading slash, so "dir/file" becomes "/dir/file", and toEncoded
// percent-encodes it for the URL.
QByteArray fileUrl(const FtpSettings &s, const QString &remotePath)
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(s.host);
    url.setPort(s.port);
    url.setPath(QLatin1Char('/') + remotePath);
    return url.toEncoded();
}

// The login, binary mode, the time-outs and the active or passive mode of the settings.
void setConnectionOptions(CURL *curl, const FtpSettings &s, const QByteArray &url, const QByteArray &user,
                          const QByteArray &password)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);   // binary: TYPE I
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.timeoutSeconds));
    // A transfer that stalls for the time-out ends it as well.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(s.timeoutSeconds));
    // "-" selects active mode (PORT) on libcurl's default local address; nullptr keeps passive
    // mode.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, s.passive ? nullptr : "-");
    // With EPSV off, passive mode asks the server for PASV only.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
}

// The transfer runs in steps so that the caller's window is served between them.
CURLcode perform(CURLM *multi, CURL *curl, const std::function<void()> &whileWaiting)
{
    // Adds the handle for this one transfer only. curl_multi_poll waits at most 15 ms for
    // activity, so whileWaiting runs about that often while the transfer continues.
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (running) {
            curl_multi_poll(multi, nullptr, 0, 15, nullptr);
            if (whileWaiting)
                whileWaiting();
        }
    }
    int left = 0;
    // Drains every queued message, so none carries over to the next download on the same multi
    // handle; only the done message of this easy handle sets the result.
    while (const CURLMsg *msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl)
            rc = msg->data.result;
    }
    // The handle must come off the multi handle before the next download can add it again.
    curl_multi_remove_handle(multi, curl);
    return rc;
}

}  // namespace

FtpClient::FtpClient(FtpSettings settings) : m_settings(std::move(settings))
{
    static CurlGlobal global;
    m_curl = curl_easy_init();
    // Either handle may be null if libcurl fails; download checks both before use.
    m_multi = curl_multi_init();
}

FtpClient::~FtpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
}

bool FtpClient::download(const QString &remotePath, const QString &localFile, qint64 maxBytes)
{
    m_error.clear();
    CURL *curl = static_cast<CURL *>(m_curl);
    CURLM *multi = static_cast<CURLM *>(m_multi);
    // An empty host fails at once, before any file is opened.
    if (!curl || !multi || m_settings.host.isEmpty()) {
        m_error = QStringLiteral("Není zadán server FTP.");
        return false;
    }
    const QByteArray urlText = fileUrl(m_settings, remotePath);
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();

    // QSaveFile writes to a temporary file; cancelWriting discards it, and only commit replaces
    // localFile.
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Soubor %1 nelze zapsat: %2").arg(localFile, file.errorString());
        return false;
    }
    char curlError[CURL_ERROR_SIZE] = {};
    setConnectionOptions(curl, m_settings, urlText, user, password);
    // A length the server announces is checked before the transfer; the count of what arrives
    // holds for servers that announce none.
    Prijem prijem{&file, maxBytes};
    // A maximum of 0 means no limit. A larger length announced by the server fails with
    // CURLE_FILESIZE_EXCEEDED before any data arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes > 0 ? maxBytes : 0));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &prijem);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode rc = perform(multi, curl, m_settings.whileWaiting);
    // The buffer is a stack array of this call, so the handle must not keep pointing at it after
    // download returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // Checked before rc because a refusal from writeToFile shows up as a plain write error.
    if (prijem.tooLong || rc == CURLE_FILESIZE_EXCEEDED) {
        file.cancelWriting();
        m_error = QStringLiteral("Soubor %1 na serveru je delší než %2 bajtů.").arg(remotePath).arg(maxBytes);
        return false;
    }
    if (rc != CURLE_OK) {
        file.cancelWriting();
        // libcurl's detailed message when it wrote one, otherwise the generic text for the code.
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
