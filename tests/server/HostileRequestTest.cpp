// A corpus of hostile requests. None may answer 200, none may leave anything behind in the
// tree, and none may serve a byte from outside the server's folders.

#include "ServerFixture.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servertest {
namespace {

// One row of the corpus. The request is kept as raw text so that it reaches the server with its
// dots, slashes and escapes exactly as written, and the label appears in the message when a row
// fails.
struct Hostile {
    const char* what;
    std::string request; // the whole raw request
    int status;          // the answer we expect (all of them refusals)
};

// A well-formed body for the rows that test something else, so the body is not what gets them
// refused.
const std::string kJpeg = fakeJpeg(600, 7);
// One digit short of a full identifier. It is used as it is for the length check, and with one
// more character, such as "g" or an encoded NUL, to reach 64 with only the last one wrong.
const std::string kHex63 = kIdentifier.substr(0, 63);

std::string post(const std::string& target, const std::string& body = kJpeg,
                 const std::string& type = "application/octet-stream") {
    return rawRequest("POST", target, body, type);
}
// Builds an upload that is good except for what the caller spoils. Rows write their own percent
// escapes in the key, identifier, name or destination.
std::string upload(const std::string& key, const std::string& id, const std::string& name,
                   const std::string& destination = "uploads") {
    return post(uploadTarget(key, id, name, destination));
}
std::string get(const std::string& target) {
    return rawRequest("GET", target, {}, {});
}

// Most rows change one thing in an otherwise good upload, so the expected status shows which check
// refused it. Rows with two faults fix the order of the checks: an oversized body with a wrong key
// must give 401, and an oversized body sent as text 415, not 413. The 409 row needs the same photo
// to have been published before the corpus is sent.
std::vector<Hostile> corpus() {
    const std::string& K = kKey;
    const std::string& I = kIdentifier;
    const std::string& F = kPhotoName;
    // For rows that leave a field out altogether. The path with its question mark is 24 characters
    // long, which is where substr(24) comes from in the row that replaces the dot: it cuts the
    // path off uploadTarget and keeps the query, so both must begin the same way.
    const std::string q = "/ios/mimblet/upload.php?";
    // Several identifiers are built to have the right length, so that a length check alone cannot
    // refuse them. "../" replaces the first 3 characters and leaves 61, which makes 64 again. The
    // fullwidth digit decodes to 3 bytes, and 21 + 3 + 40 is also 64. For names, 29 digits and
    // ".jpg" make 33 characters.
    return {
        // The key.
        {"wrong key", upload("MB7K2Q9XB", I, F), 401},
        {"empty key", upload("", I, F), 401},
        {"missing key", post(q + "identifier=" + I + "&filename=" + F + "&destination=uploads"),
         401},
        {"key with a suffix", upload(K + "X", I, F), 401},
        {"key cut short", upload(K.substr(0, 8), I, F), 401},
        {"key in lower case", upload("mb7k2q9xa", I, F), 401},
        {"key with a NUL after it", upload(K + "%00", I, F), 401},
        // The identifier.
        {"identifier of 63 digits", upload(K, kHex63, F), 400},
        {"identifier of 65 digits", upload(K, I + "0", F), 400},
        {"identifier not hex", upload(K, kHex63 + "g", F), 400},
        {"identifier empty", upload(K, "", F), 400},
        {"identifier missing", post(q + "apikey=" + K + "&filename=" + F + "&destination=uploads"),
         400},
        {"identifier ..", upload(K, "..", F), 400},
        {"identifier with ../", upload(K, "../" + I.substr(3), F), 400},
        {"identifier with ..%2f", upload(K, "..%2f" + I.substr(3), F), 400},
        {"identifier with %2e%2e%2f", upload(K, "%2e%2e%2f" + I.substr(3), F), 400},
        {"identifier double-encoded", upload(K, "%252e%252e%252f" + I.substr(3), F), 400},
        {"identifier with backslashes", upload(K, "..%5c" + I.substr(3), F), 400},
        {"identifier absolute", upload(K, "/etc/passwd", F), 400},
        {"identifier absolute, encoded", upload(K, "%2fetc%2fpasswd", F), 400},
        {"identifier with a NUL", upload(K, kHex63 + "%00", F), 400},
        {"identifier ending in a slash", upload(K, kHex63 + "%2f", F), 400},
        {"identifier of fullwidth digits",
         upload(K, std::string(21, '1') + "%EF%BC%91" + std::string(40, '1'), F), 400},
        // The file name.
        {"name 1.jpg.php", upload(K, I, "1.jpg.php"), 400},
        {"name ..jpg", upload(K, I, "..jpg"), 400},
        {"name .jpg", upload(K, I, ".jpg"), 400},
        {"name hidden", upload(K, I, ".1.jpg"), 400},
        {"name ../1.jpg", upload(K, I, "../1.jpg"), 400},
        {"name ..%2f1.jpg", upload(K, I, "..%2f1.jpg"), 400},
        {"name %2e%2e%2f1.jpg", upload(K, I, "%2e%2e%2f1.jpg"), 400},
        {"name double-encoded", upload(K, I, "%252e%252e%252f1.jpg"), 400},
        {"name with backslashes", upload(K, I, "..%5c..%5c1.jpg"), 400},
        {"name with a raw backslash", upload(K, I, "..\\1.jpg"), 400},
        {"name absolute", upload(K, I, "/etc/passwd"), 400},
        {"name absolute, encoded", upload(K, I, "%2fetc%2fpasswd"), 400},
        {"name with a folder", upload(K, I, "1%2f2.jpg"), 400},
        {"name with NUL then .php", upload(K, I, "1.jpg%00.php"), 400},
        {"name with NUL before .jpg", upload(K, I, "1%00.jpg"), 400},
        {"name of 33 characters", upload(K, I, std::string(29, '1') + ".jpg"), 400},
        {"name of 4000 digits", upload(K, I, std::string(4000, '1') + ".jpg"), 400},
        {"name of Arabic-Indic digits", upload(K, I, "%D9%A1%D9%A2.jpg"), 400},
        {"name of fullwidth digits", upload(K, I, "%EF%BC%91.jpg"), 400},
        {"name in capitals", upload(K, I, "1.JPG"), 400},
        {"name .jpeg", upload(K, I, "1.jpeg"), 400},
        {"name with a space", upload(K, I, "+1.jpg"), 400},
        {"name starting with a dash", upload(K, I, "-1.jpg"), 400},
        {"name with two counters", upload(K, I, "1-2-3.jpg"), 400},
        {"name with a dash and ../", upload(K, I, "1-..%2f2.jpg"), 400},
        {"name empty", upload(K, I, ""), 400},
        {"name missing", post(q + "apikey=" + K + "&identifier=" + I + "&destination=uploads"),
         400},
        // The destination.
        {"destination public", upload(K, I, F, "public"), 400},
        {"destination ../uploads", upload(K, I, F, "../uploads"), 400},
        {"destination uploads/../..", upload(K, I, F, "uploads%2f..%2f.."), 400},
        {"destination in capitals", upload(K, I, F, "Uploads"), 400},
        {"destination with a NUL", upload(K, I, F, "uploads%00"), 400},
        {"destination absolute", upload(K, I, F, "/tmp"), 400},
        {"destination missing", post(q + "apikey=" + K + "&identifier=" + I + "&filename=" + F),
         400},
        // Fields given twice, the second one hostile.
        {"identifier twice", post(uploadTarget(K, I, F) + "&identifier=..%2f..%2foutside"), 400},
        {"name twice", post(uploadTarget(K, I, F) + "&filename=..%2f..%2foutside%2fx.jpg"), 400},
        // The body.
        {"body not a JPEG", post(uploadTarget(K, I, F), "\x89PNG\r\n\x1a\n....."), 415},
        {"body a script", post(uploadTarget(K, I, F), "<?php system($_GET['c']); ?>"), 415},
        {"body cut short", post(uploadTarget(K, I, F), kJpeg.substr(0, 300)), 415},
        {"body only a start marker", post(uploadTarget(K, I, F), "\xFF\xD8"), 415},
        {"body empty", post(uploadTarget(K, I, F), ""), 400},
        {"body over the cap", post(uploadTarget(K, I, F), fakeJpeg(300 * 1024, 8)), 413},
        {"body as text", post(uploadTarget(K, I, F), kJpeg, "text/plain"), 415},
        // The content type is judged before the size, and before any of the body is read.
        {"body as a form", post(uploadTarget(K, I, F), kJpeg, "multipart/form-data; boundary=x"),
         415},
        {"photo as a urlencoded form",
         post(uploadTarget(K, I, F), fakeJpeg(44 * 1024, 10), "application/x-www-form-urlencoded"),
         415},
        {"body over the cap as text",
         post(uploadTarget(K, I, F), fakeJpeg(300 * 1024, 8), "text/plain"), 415},
        {"body over the cap with a wrong key",
         post(uploadTarget("MB7K2Q9XB", I, F), fakeJpeg(300 * 1024, 8)), 401},
        // A good upload under the name the sender published first.
        {"upload over a published photo", post(uploadTarget(K, I, F), fakeJpeg(700, 9)), 409},
        // The method and the path.
        {"GET of the upload", get(uploadTarget(K, I, F)), 405},
        {"PUT of the upload", rawRequest("PUT", uploadTarget(K, I, F), kJpeg), 405},
        {"DELETE of the upload", rawRequest("DELETE", uploadTarget(K, I, F)), 405},
        {"upload path with ../", post("/ios/mimblet/upload.php/../../x?apikey=" + K), 404},
        {"upload path encoded", post("/ios/mimblet/%2e%2e/mimblet/upload.php?apikey=" + K), 404},
        {"POST to a photo address", post("/ios/mimblet/uploads/" + I + "/" + F + "?apikey=" + K),
         404},
        {"POST to the feed", post("/moregames/componenta.xml"), 404},
        {"upload path with any character for the dot",
         post("/ios/mimblet/uploadXphp?" + uploadTarget(K, I, F).substr(24)), 404},
        {"share page with any character for the dot", get("/sharerXphp?p[title]=x"), 404},
        // Reads that try to leave their folders or list them.
        {"photo folder listing", get("/ios/mimblet/uploads/"), 404},
        {"device folder listing", get("/ios/mimblet/uploads/" + I + "/"), 404},
        {"photo with ../", get("/ios/mimblet/uploads/../../outside/secret.txt"), 404},
        {"photo with ..%2f",
         get("/ios/mimblet/uploads/" + I + "/..%2f..%2f..%2foutside%2fsecret.txt"), 404},
        {"photo double-encoded", get("/ios/mimblet/uploads/%252e%252e/%252e%252e%252fsecret.txt"),
         404},
        {"photo with a NUL", get("/ios/mimblet/uploads/" + I + "/1.jpg%00"), 404},
        {"photo of a temporary file", get("/ios/mimblet/uploads/" + I + "/." + F + ".tmp.1.0"),
         404},
        {"feed folder listing", get("/moregames/"), 404},
        {"feed hidden file", get("/moregames/.hidden.xml"), 404},
        {"feed with ../", get("/moregames/../outside/secret.txt"), 404},
        {"feed with ..%2f", get("/moregames/..%2f..%2foutside%2fsecret.txt"), 404},
        {"feed with %2e%2e", get("/moregames/%2e%2e/%2e%2e/outside/secret.txt"), 404},
        {"feed double-encoded", get("/moregames/%252e%252e%252fsecret.txt"), 404},
        {"feed with backslashes", get("/moregames/..\\..\\outside\\secret.txt"), 404},
        {"feed with encoded backslashes", get("/moregames/..%5c..%5coutside%5csecret.txt"), 404},
        {"feed absolute", get("/moregames//etc/passwd"), 404},
        {"feed with a NUL", get("/moregames/componenta.xml%00.png"), 404},
        {"feed unknown kind of file", get("/moregames/icons"), 404},
        {"feed name over-long", get("/moregames/" + std::string(300, 'a') + ".xml"), 404},
        {"root of the server", get("/"), 404},
        {"absolute-form target", get("http://127.0.0.1/../outside/secret.txt"), 404},
    };
}

class HostileRequests : public ServerFixture {};
// Runs as a parameterised test, once for each store, so its checks go through storedTree and
// storedPhoto instead of looking at folders directly.
class HostileUploads : public BothStores {};

TEST_P(HostileUploads, AreAllRefusedAndChangeNothing) {
    // The cap is 262144 bytes. The oversized rows ask for 300 * 1024, which is 307200, so raising
    // this limit means raising them too.
    startServer(256 * 1024);
    // The same sender with a good request publishes, so the refusals below are the server's.
    ASSERT_EQ(sendRaw(port(), upload(kKey, kIdentifier, kPhotoName)).status, 200);
    // Taken after the good upload, so the published photo is part of what must stay unchanged,
    // including by the 409 row that sends other bytes under its name.
    const TreeSnapshot before = storedTree();
    // Makes sure the snapshot looks at a store that really holds the photo; otherwise two empty
    // trees would compare equal and prove nothing.
    ASSERT_TRUE(storedPhoto(kIdentifier, kPhotoName));

    const auto cases = corpus();
    // Keeps the test from passing on a corpus that has been emptied or cut down by mistake.
    ASSERT_GE(cases.size(), 50u);
    // The rows go one after another to the same server, so one that stopped it would show up in
    // the rows after it. The checks are EXPECT so that a single wrong answer does not hide the
    // rest.
    for (const auto& c : cases) {
        RawResponse r = sendRaw(port(), c.request);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // Many targets contain the word themselves, as in secret.txt, so an error text that
        // repeats the requested path fails here as well.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << c.what;
    }
    // Compared once after the whole corpus: a difference shows that some row left something
    // behind, but not which one.
    EXPECT_EQ(storedTree(), before);
}

// A TEST_P body runs only once it is instantiated with parameters, which is done here.
MIMBLET_ON_BOTH_STORES(HostileUploads);

// Requests the HTTP layer itself turns away before the routes see them still get an answer.
TEST_F(HostileRequests, MalformedRequestsAreRefusedByTheLibrary) {
    startServer();
    // Covers everything under the fixture's root, not only the stored photos.
    const TreeSnapshot before = snapshot(root_);
    // The first request gives its length, 44, because a string built from a plain literal would
    // end at the NUL, after "GET /moregames/a".
    const struct {
        const char* what;
        std::string request;
    } cases[] = {
        {"request line with a raw NUL",
         std::string("GET /moregames/a\0b.xml HTTP/1.1\r\nHost: x\r\n\r\n", 44)},
        {"address of 10000 characters", get("/moregames/" + std::string(10000, 'a'))},
        {"not HTTP at all", "HELLO\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawResponse r = sendRaw(port(), c.request);
        EXPECT_NE(r.status, 200) << c.what;
        // A status other than 0 has to be an error, so a redirect would fail here too.
        if (r.status != 0) {
            EXPECT_GE(r.status, 400) << c.what;
        }
    }
    EXPECT_EQ(snapshot(root_), before);
}

// Counts the opens and reads of anything in the watched folders, so a test shows that nothing
// outside was read at all, not merely that nothing of it was sent back.
class OpenWatch {
  public:
    // The descriptor is non-blocking so that events() can stop at an empty queue instead of
    // waiting, and close-on-exec so that a server started later does not inherit it. A watch
    // covers a folder and its direct entries but not its subfolders, so each level has to be
    // passed in.
    explicit OpenWatch(const std::vector<fs::path>& folders)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const auto& f : folders)
            EXPECT_GE(::inotify_add_watch(fd_, f.c_str(), IN_OPEN | IN_ACCESS), 0) << f;
    }
    // Closing the inotify descriptor also removes its watches.
    ~OpenWatch() { ::close(fd_); }
    // A copy would share the descriptor, and the second destructor would close it again.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Reading removes the events from the kernel's queue, so a second call counts only what
    // happened since the first.
    int events() const {
        // The events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char buf[8192];
        int count = 0;
        ssize_t n;
        // One read can return several events, and each is a fixed header followed by len bytes of
        // name, so the step to the next differs from event to event. An empty queue makes read
        // return -1, which ends the loop.
        while ((n = ::read(fd_, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++count;
        return count;
    }

  private:
    int fd_;
};

// Plants links and a FIFO where the server looks for its files, then repeats the same requests
// with the two folders themselves replaced by links. Both rounds check the answers and also that
// nothing in the outside folders was opened.
TEST_F(HostileRequests, LinksPlantedInTheTreeAreNotFollowed) {
    // A second well-formed identifier, so that a real device folder can hold a linked photo while
    // kIdentifier's folder is itself a link.
    const std::string otherId(64, 'e');
    const fs::path photos = outside_ / "photos", feed = outside_ / "feed";
    // The outside folders copy the layout of the real ones. Once uploads points to photos, the
    // photo's ordinary address leads to an existing file, so a server that followed the link would
    // find something to serve.
    writeFile(photos / kIdentifier / kPhotoName, fakeJpeg(500, 3));
    writeFile(feed / "componenta.xml", "<Feed>the secret feed</Feed>");
    const fs::path more = data_ / "moregames", uploads = data_ / "uploads";
    fs::create_symlink(outside_ / "secret.txt", more / "leak.xml");
    fs::create_symlink(outside_, more / "linked");
    // This link stays inside the feed folder and points to a file that is served under its own
    // name, yet 404 is expected: links are refused as such, not only those that lead outside.
    fs::create_symlink("componenta.xml", more / "alias.xml");
    // Opening a FIFO to read normally blocks until something writes to it, so a server that simply
    // opened this one would hang.
    ASSERT_EQ(::mkfifo((more / "pipe.xml").c_str(), 0644), 0);
    fs::create_directories(uploads / otherId);
    fs::create_symlink(photos / kIdentifier, uploads / kIdentifier);
    fs::create_symlink(photos / kIdentifier / kPhotoName, uploads / otherId / kPhotoName);
    // Taken after the last outside file is written, and before any watch exists that would count
    // its reads.
    const TreeSnapshot outsideBefore = snapshot(outside_);

    const std::string photo = "/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName;
    // The answers with links inside the folders, and once the folders themselves are links.
    const struct {
        const char* what;
        std::string request;
        // The two answers differ in two rows. The plain feed file goes from 200 to 404 once its
        // folder is a link. The upload beside a linked photo goes from 409, because the link
        // already holds that name, to 500, because the uploads folder itself is then a link.
        int status, whenFoldersAreLinks;
    } cases[] = {
        {"feed file linked outside", get("/moregames/leak.xml"), 404, 404},
        {"feed folder linked outside", get("/moregames/linked/secret.txt"), 404, 404},
        {"feed file linked inside", get("/moregames/alias.xml"), 404, 404},
        {"feed FIFO", get("/moregames/pipe.xml"), 404, 404},
        {"feed file", get("/moregames/componenta.xml"), 200, 404},
        {"device folder linked outside", get(photo), 404, 404},
        {"photo linked outside", get("/ios/mimblet/uploads/" + otherId + "/" + kPhotoName), 404,
         404},
        {"upload into a linked device folder", upload(kKey, kIdentifier, "5.jpg"), 500, 500},
        {"upload beside a linked photo", upload(kKey, otherId, kPhotoName), 409, 500},
    };
    auto check = [&](bool foldersAreLinks) {
        const char* round = foldersAreLinks ? "the folders linked" : "links inside the folders";
        // Watches are set once the server has started, so only the requests count.
        OpenWatch watch({outside_, photos, photos / kIdentifier, feed});
        for (const auto& c : cases) {
            RawResponse r = sendRaw(port(), c.request);
            EXPECT_EQ(r.status, foldersAreLinks ? c.whenFoldersAreLinks : c.status)
                << round << ", " << c.what;
            EXPECT_EQ(r.body.find("secret"), std::string::npos) << round << ", " << c.what;
        }
        // The share page is another way to the same photo: it is given the photo's address as an
        // image and must leave the picture out in both rounds.
        RawResponse share =
            sendRaw(port(), get("/sharer.php?p[title]=T&p[images][0]=" + base() + photo));
        EXPECT_EQ(share.body.find("<img"), std::string::npos) << round;
        // Has to come last, so that the share page's request is counted together with the table's.
        EXPECT_EQ(watch.events(), 0) << round << ": something outside was opened or read";
    };

    startServer();
    check(false);
    // The folders are swapped while no server is running, so the second one finds the links in
    // place when it starts.
    stopServer();

    // The feed folder and the uploads folder themselves replaced by links.
    fs::rename(more, data_ / "moregames-real");
    // The rename has freed the name for the link, and the real folder stays beside it under
    // another name.
    fs::create_symlink(feed, more);
    fs::rename(uploads, data_ / "uploads-real");
    fs::create_symlink(photos, uploads);
    startServer();
    check(true);
    // The watches look for opens and reads; this comparison looks for changes, such as a file left
    // in photos by the uploads that answered 500. It runs after check has returned, when its watch
    // is gone, so its own reads are not counted.
    EXPECT_EQ(snapshot(outside_), outsideBefore);
}

} // namespace
} // namespace servertest
