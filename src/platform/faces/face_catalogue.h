#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>

#include "platform/faces/face_types.h"

// What fontconfig knows of the scalable faces, installed and registered for the run, as one configuration
// held them when the catalogue was read: for each family, the face Qt shows when the family is asked for by
// name at its regular weight, upright and at normal width. A catalogue never changes: it holds a reference
// to its configuration, so that whatever fontconfig loads afterwards (a font registered, the configuration
// made again), what it says stays true of the configuration it was read from. A change of the fonts makes a
// new catalogue.
class FaceCatalogue {
public:
    using Configuration = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

    // A face that may be the one Qt shows for a family.
    struct Candidate {
        FaceFile file;
        int distance = 0;   // how far from a regular, upright, normal-width face, as Qt measures it
        bool type1 = false; // a Type 1 face, which has no tables
        // A sum of its style name: a face that shares the nearest face's has Qt asked which it draws (a sum two
        // names happen to share only has Qt asked once more).
        quint32 styleSum = 0;
    };
    // A face of a family among others as near, with the family's name as that face gives it.
    struct Tied {
        QString name;
        Candidate face;
    };
    // The faces of one of a configuration's sets: each family's nearest face, and where several are equally
    // near, all of those, in fontconfig's order.
    struct Gathered {
        QHash<QString, Candidate> nearest; // by case-folded family name
        QHash<QString, QList<Tied>> ties;  // by case-folded family name
        // The families (case-folded) of which a face bears the style name of the one nearest a regular face when
        // it was read, at another weight, slant or width: Qt takes faces of one style name for one face, and
        // draws whichever it keeps, however far from a regular face.
        QSet<QString> sharedStyles;
    };
    // The installed faces of a configuration, read on any thread (they read nothing of Qt's), with the
    // configuration held.
    struct Installed {
        Configuration configuration{nullptr, &FcConfigDestroy};
        Gathered gathered;
    };
    static Installed readInstalled();

    // Reads the current configuration's faces: the installed ones from `installed` when it was read from
    // that configuration, and those registered for the run. Where a family's faces are equally near, Qt is
    // asked which it draws: on Qt's thread only.
    static std::shared_ptr<const FaceCatalogue> read(Installed installed);
    static std::shared_ptr<const FaceCatalogue> read();

    FaceCatalogue(const FaceCatalogue&) = delete;
    FaceCatalogue& operator=(const FaceCatalogue&) = delete;

    // The configuration the catalogue was read from, held as long as the catalogue.
    FcConfig* configuration() const { return m_configuration.get(); }
    // Whether fontconfig's current configuration is still the one read.
    bool isCurrent() const;

    // The face Qt shows for a family a face bears (ignoring case); none for a name no scalable face bears.
    std::optional<FaceFile> faceOf(const QString& family) const;
    // The same for a name no face bears, such as the aliases "Serif" and "Monospace" in Qt's list: the face of
    // the family fontconfig gives for it in the catalogue's configuration, which is the one Qt ends with.
    std::optional<FaceFile> faceGivenFor(const QString& name) const;
    bool bearsFace(const QString& family) const { return m_nearest.contains(family.toCaseFolded()); }
    qsizetype familyCount() const { return m_nearest.size(); }

private:
    FaceCatalogue(Configuration configuration, QHash<QString, Candidate> nearest);
    // A face of a set as a candidate for its families; none for a face without a file, or not scalable.
    static std::optional<Candidate> candidateOf(FcPattern* face);
    // Adds the faces of one of the configuration's sets.
    static void gather(FcConfig* configuration, FcSetName which, Gathered& gathered);
    // Every scalable face of the configuration's sets of those families, by case-folded family name, in
    // fontconfig's order.
    static QHash<QString, QList<Tied>> facesOf(FcConfig* configuration, const QSet<QString>& families);
    // Among faces of a family equally near, the one whose `head` table (which holds a sum of the whole
    // file; Type 1 faces have none) is that of the face Qt draws for the family asked by name; none when
    // the tables do not tell the faces apart, or none is Qt's.
    static std::optional<Candidate> faceQtDraws(const QList<Tied>& faces);

    const Configuration m_configuration;
    const QHash<QString, Candidate> m_nearest; // by case-folded family name
};

// The family of the face fontconfig gives for a family name, aliases such as "Sans Serif" included, in the
// configuration given, or the current one; empty when it gives none.
QString FamilyFontconfigGives(const QString& family, FcConfig* configuration = nullptr);
