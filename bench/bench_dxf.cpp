// Timed run of the DXF library on a generated drawing of 500,000 entities (lines,
// polylines, circles, arcs, splines and block references): read, resolve every shape
// (splines flattened at 0.1, references expanded), remove and add entities, save.
// With python3-ezdxf present the same file is also read by ezdxf for comparison.
//
//   bench_dxf [entities] [--no-ezdxf]
//   bench_dxf --make FILE ENTITIES     (write the drawing only)
//   bench_dxf --run FILE OUT           (time one file)
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "process_usage.h"

namespace {

using qvbench::cpu_seconds;
using qvbench::peak_rss_mb;

// Builds the DXF text from an empty R2000 drawing: the n generated entities go in right after the
// ENTITIES header, a BOLT block after the paper-space block's end, and $HANDSEED is rewritten to
// the next free handle. Entities sit on a grid of 1000 columns, 10 units apart, so entity 1234 is
// placed at x = 234 * 10 = 2340, y = 1 * 10 = 10.
std::string make_drawing(int n) {
    // The insertions below search this text for fixed markers, so it has to contain them exactly
    // as they are written there.
    const std::string skeleton = qv::dxf::Document::new_drawing_r2000().to_dxf_bytes();
    // Defines BOLT, which the INSERT entities refer to: a circle of radius 2 and a line from -2 to
    // 2 on the x axis, with handles 100 to 103 owned by 1F.
    std::string blocks =
        "  0\nBLOCK\n  5\n100\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nBOLT\n"
        " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nBOLT\n  1\n\n"
        "  0\nCIRCLE\n  5\n101\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n 10\n0.0\n "
        "20\n0.0\n"
        " 30\n0.0\n 40\n2.0\n"
        "  0\nLINE\n  5\n102\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n-2.0\n "
        "20\n0.0\n"
        " 30\n0.0\n 11\n2.0\n 21\n0.0\n 31\n0.0\n"
        "  0\nENDBLK\n  5\n103\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n";
    std::string ents;
    // About 200 bytes per entity, so the string seldom has to grow.
    ents.reserve(static_cast<std::size_t>(n) * 200);
    // Each entity takes the next handle, written in hex as group 5. After the loop this holds the
    // first unused handle, which becomes $HANDSEED.
    unsigned handle = 0x1000;
    // The longest record, the spline, fits in 512 bytes; snprintf would cut a longer one short.
    char buf[512];
    for (int i = 0; i < n; ++i) {
        const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
        const unsigned h = handle++;
        // Out of every ten entities, three are lines, two polylines, one a circle, one an arc, two
        // splines and one a block reference. For 500,000 entities that is 150,000 lines, 100,000
        // polylines, 50,000 circles, 50,000 arcs, 100,000 splines and 50,000 references.
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                // A line offset by (5, 3), on one of seven layers L0 to L6 chosen by i % 7.
                std::snprintf(
                    buf, sizeof buf,
                    "  0\nLINE\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\nL%d\n100\nAcDbLine\n"
                    " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n",
                    h, i % 7, x, y, x + 5, y + 3);
                break;
            case 3:
            case 4:
                // A closed (70 = 1) square of four vertices with side 4. The bulge 0.4 given after
                // the second vertex turns that vertex's segment into an arc.
                std::snprintf(buf, sizeof buf,
                              "  0\nLWPOLYLINE\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n"
                              "100\nAcDbPolyline\n 90\n4\n 70\n1\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n"
                              " 20\n%.3f\n 42\n0.4\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n",
                              h, x, y, x + 4, y, x + 4, y + 4, x, y + 4);
                break;
            case 5:
                std::snprintf(
                    buf, sizeof buf,
                    "  0\nCIRCLE\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n"
                    " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.5\n",
                    h, x, y);
                break;
            case 6:
                // An arc of radius 3 running from 15 to 200 degrees.
                std::snprintf(
                    buf, sizeof buf,
                    "  0\nARC\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n"
                    " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n3.0\n100\nAcDbArc\n 50\n15.0\n"
                    " 51\n200.0\n",
                    h, x, y);
                break;
            case 7:
            case 8:
                // A cubic (71 = 3) spline with 4 control points and 8 knots (4 + 3 + 1), clamped
                // as 0,0,0,0,1,1,1,1.
                std::snprintf(
                    buf, sizeof buf,
                    "  0\nSPLINE\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbSpline\n"
                    "210\n0.0\n220\n0.0\n230\n1.0\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 74\n0\n"
                    " 42\n1e-10\n 43\n1e-10\n 40\n0.0\n 40\n0.0\n 40\n0.0\n 40\n0.0\n"
                    " 40\n1.0\n 40\n1.0\n 40\n1.0\n 40\n1.0\n"
                    " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                    " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n",
                    h, x, y, x + 2, y + 6, x + 6, y + 6, x + 8, y);
                break;
            default:
                // A reference to BOLT scaled by 1.5 in x and 0.5 in y and turned 30 degrees.
                // Expanding it yields the block's circle and line.
                std::snprintf(buf, sizeof buf,
                              "  0\nINSERT\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n"
                              "100\nAcDbBlockReference\n  2\nBOLT\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                              " 41\n1.5\n 42\n0.5\n 50\n30.0\n",
                              h, x, y);
                break;
        }
        ents += buf;
    }
    std::string text = skeleton;
    const std::string ent_mark = "ENTITIES\n";
    // The generated entities land directly after the section header, ahead of whatever the
    // skeleton already has there.
    text.insert(text.find(ent_mark) + ent_mark.size(), ents);
    const std::string blk_mark = "AcDbBlockEnd\n  0\nENDSEC";  // end of the paper-space block
    // The insertion point is just past "AcDbBlockEnd\n", before the "  0\nENDSEC" that closes the
    // blocks section, so BOLT becomes the last block.
    text.insert(text.find(blk_mark) + std::string("AcDbBlockEnd\n").size(), blocks);
    // The skeleton's seed is exactly 30. Replacing it with the next free handle makes handles
    // given out later start past the generated ones.
    const std::string seed = "$HANDSEED\n  5\n30\n";
    const auto at = text.find(seed);
    std::snprintf(buf, sizeof buf, "$HANDSEED\n  5\n%X\n", handle);
    text.replace(at, seed.size(), buf);
    return text;
}

// Reads, resolves, edits and saves one file; prints the figures (own process, so the
// peak memory is the library's alone).
int run(const QString& in, const QString& out) {
    // Each phase is timed as wall time with this timer and as CPU time with cpu_seconds.
    QElapsedTimer t;
    t.start();
    double c0 = cpu_seconds();
    qv::dxf::Document doc = qv::dxf::Document::read_file(in);
    const double t_read = t.nsecsElapsed() / 1e9;
    const double c_read = cpu_seconds() - c0;
    // The peak so far: the reading above is taken after the read, and the later one covers the
    // whole run.
    const double rss_read = peak_rss_mb();

    t.restart();
    c0 = cpu_seconds();
    std::size_t shapes = 0, points = 0, virtuals = 0;
    // Taken once; the removal loop indexes into this same list.
    const auto ms = doc.modelspace();
    for (auto e : ms) {
        // Entities without a shape are skipped. Only splines (flattened at 0.1) and block
        // references (expanded) get further work, and their point and entity counts keep that work
        // from being dropped as unused.
        auto s = doc.shape(e);
        if (!s) continue;
        ++shapes;
        if (auto* sp = std::get_if<qv::dxf::SplineShape>(&*s))
            points += qv::dxf::flatten_spline(*sp, 0.1).size();
        else if (auto* ins = std::get_if<qv::dxf::InsertShape>(&*s))
            virtuals += doc.virtual_entities(*ins).size();
    }
    const double t_shapes = t.nsecsElapsed() / 1e9;
    const double c_shapes = cpu_seconds() - c0;

    t.restart();
    c0 = cpu_seconds();
    // Removes every tenth entity of the list (indices 0, 10, 20, ...), which is 50,000 removals
    // for 500,000 entities.
    for (std::size_t i = 0; i < ms.size(); i += 10) doc.remove(ms[i]);
    for (int i = 0; i < 1000; ++i) doc.add_lwpolyline({{0, 0}, {1, 0}, {1, 1}}, true, 7);
    doc.set_acadver("AC1018");
    doc.save(out);
    const double t_save = t.nsecsElapsed() / 1e9;
    const double c_save = cpu_seconds() - c0;

    // The figures are printed only after all phases, so the printing itself is never timed.
    std::printf("read: %.3f s wall, %.3f s cpu\n", t_read, c_read);
    std::printf(
        "shapes: %.3f s wall, %.3f s cpu (%zu shapes, %zu spline points, %zu virtual "
        "entities)\n",
        t_shapes, c_shapes, shapes, points, virtuals);
    std::printf("edit+save: %.3f s wall, %.3f s cpu\n", t_save, c_save);
    std::printf("peak RSS: %.0f MB after reading, %.0f MB at the end\n", rss_read, peak_rss_mb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The form the parent uses to time the file in a child process, so the peak memory figure
        // belongs to that run alone.
        if (argc == 4 && std::string(argv[1]) == "--run") return run(argv[2], argv[3]);
        if (argc == 4 && std::string(argv[1]) == "--make") {  // keep a drawing for profiling
            const std::string text = make_drawing(std::stoi(argv[3]));
            QFile f(argv[2]);
            if (!f.open(QIODevice::WriteOnly)) throw qv::Error("cannot write the drawing");
            f.write(text.data(), static_cast<qint64>(text.size()));
            return 0;
        }
        // Any argument other than --no-ezdxf is taken as the entity count; if there are several,
        // the last one wins.
        int n = 500000;
        bool ezdxf = true;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--no-ezdxf")
                ezdxf = false;
            else
                n = std::stoi(a);
        }
        // The directory and its files are deleted when dir leaves scope at the end of the try
        // block.
        QTemporaryDir dir;
        const QString in = dir.filePath("big.dxf"), out = dir.filePath("big_out.dxf");
        {
            const std::string text = make_drawing(n);
            QFile f(in);
            if (!f.open(QIODevice::WriteOnly)) throw qv::Error("cannot write " + in.toStdString());
            f.write(text.data(), static_cast<qint64>(text.size()));
            std::printf("drawing: %d entities, %.1f MB\n", n, text.size() / 1048576.0);
        }
        // Runs this executable again with --run. ForwardedChannels sends the child's output
        // straight to this process's output, and -1 waits without a timeout.
        QProcess self;
        self.setProcessChannelMode(QProcess::ForwardedChannels);
        self.start(QString::fromLocal8Bit(argv[0]), {"--run", in, out});
        self.waitForFinished(-1);
        if (ezdxf) {
            QProcess p;
            // Times ezdxf.readfile with wall and CPU clocks and prints a single line.
            p.start("/usr/bin/python3",
                    {"-c",
                     "import sys,time,ezdxf\nt=time.perf_counter()\nc=time.process_time()\n"
                     "d=ezdxf.readfile(sys.argv[1])\n"
                     "print('%.3f s wall, %.3f s cpu' % (time.perf_counter()-t, "
                     "time.process_time()-c))",
                     in});
            p.waitForFinished(-1);
            // When stdout is empty, for example if the script fails, stderr is printed in its
            // place.
            const QByteArray o = p.readAllStandardOutput().trimmed();
            std::printf("ezdxf readfile: %s\n",
                        o.isEmpty() ? p.readAllStandardError().constData() : o.constData());
        }
    } catch (const qv::Error& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
