// The count over a group's teachers taken together. A group's lessons with some of its teachers may need more
// slots than the group has open with any of those teachers, while each teacher alone and the group as a whole fit:
// the per-teacher, per-group and per-day counts never see it, and the search only finds out after trying every
// way. The count goes over the sets of a group's teachers, a few at a time, before the search; a run stopped at the
// time limit goes over larger sets and names the rows with the least room.
#include <algorithm>
#include <bit>
#include <limits>
#include <map>

#include "data/counted.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "planner/builder.h"

namespace planner {

namespace {

// Sets of two to this many teachers before the search: enough for the shapes real institutions give, and few enough
// to go over every group in a moment. One teacher alone with a group is left to the search and, when it is stopped,
// to the report: the counts before the search take each teacher with all his groups.
constexpr int kSetTeachers = 4;
// The sets a stopped run goes over at most, all groups together, looking for a proof with any number of teachers.
constexpr qint64 kStopBudget = 4'000'000;
constexpr int kNoFloor = std::numeric_limits<int>::min() / 4;

// Group g's rows by teacher, and the walk over the sets of its teachers. A set's lessons that cannot share a slot
// are counted as the search fills a group's slot (one lesson, or a subgroup-1 lesson beside one further subgroup's
// lesson of its subject with another teacher): a whole-group lesson takes a slot of its own, and a subject taught
// to subgroups as many as the most of its subgroup-1 lessons, its further lessons and one teacher's lessons of it,
// all within the set. Those slots must be open to the group and to a teacher of the set.
class TeacherSets {
public:
    TeacherSets(const WorkData& d, int slotCount, int g) : words_((slotCount + 64) / 64) {
        std::map<int, int> shareOf;    // dense teacher → share
        std::map<int, int> subjectOf;  // subject → its accumulator
        for (int k = 1; k <= d.GroupItems(g, 0); ++k) {
            const int x = d.GroupItems(g, k), p = d.Items(ItemTeacher, x), left = d.Items(ItemLeft, x);
            if (p <= 0 || left <= 0) continue;
            auto [at, added] = shareOf.try_emplace(p, static_cast<int>(shares_.size()));
            if (added) {
                Share s;
                s.teacher = p;
                s.open.assign(words_, 0);
                for (int h = 1; h <= slotCount; ++h)
                    if (d.GroupOpen(g, h) != 0 && d.TeacherOpen(p, h) != 0) s.open[h / 64] |= quint64{1} << (h % 64);
                shares_.push_back(std::move(s));
            }
            Share& s = shares_[at->second];
            s.total += left;
            const int sub = d.Items(ItemSubgroup, x);
            if (sub == 0) {
                s.whole += left;
                continue;
            }
            const int j =
                subjectOf.try_emplace(d.Items(ItemSubject, x), static_cast<int>(subjectOf.size())).first->second;
            auto it = std::find_if(s.subjects.begin(), s.subjects.end(), [j](const Part& q) { return q.subject == j; });
            if (it == s.subjects.end()) it = s.subjects.insert(s.subjects.end(), Part{j, 0, 0});
            (sub == 1 ? it->first : it->further) += left;
        }
        // The teachers with the most lessons first: the bound of a set's growth is then the next ones' lessons.
        std::stable_sort(shares_.begin(), shares_.end(),
                         [](const Share& a, const Share& b) { return a.total > b.total; });
        firsts_.assign(subjectOf.size(), 0);
        furthers_.assign(subjectOf.size(), 0);
        ones_.assign(subjectOf.size(), 0);
        running_.assign(static_cast<size_t>(shares_.size() + 1) * words_, 0);
        totals_.assign(shares_.size() + 1, 0);
        for (size_t k = shares_.size(); k-- > 0;) totals_[k] = totals_[k + 1] + shares_[k].total;
    }

    int teachers() const { return static_cast<int>(shares_.size()); }

    // The set of `fewest` to `most` teachers (and the set of all of them) with the largest excess of need over open
    // slots, `floor` at least; ties go to the fewer teachers, then to the set found first.
    Builder::Crowd worst(int g, int fewest, int most, int floor, qint64& budget) {
        group_ = g;
        fewest_ = fewest;
        most_ = std::min(most, teachers());
        floor_ = floor;
        budget_ = &budget;
        best_ = {};
        chosen_.clear();
        if (most_ > 0) walk(0);
        if (teachers() > most_ && budget > 0) {
            for (int k = 0; k < teachers(); ++k) add(k);
            consider();
            for (int k = teachers(); k-- > 0;) undo(k);
        }
        return best_;
    }

private:
    struct Part {
        int subject, first, further;
    };
    struct Share {
        int teacher = 0, whole = 0, total = 0;
        std::vector<Part> subjects;
        std::vector<quint64> open;  // bit h: the group and the teacher free at slot h
    };

    // The lessons of the `r` teachers with the most of them from position k on.
    int nextLessons(int k, int r) const {
        const int to = std::min(teachers(), k + r);
        return k >= to ? 0 : totals_[k] - totals_[to];
    }

    void add(int k) {
        const Share& s = shares_[k];
        chosen_.push_back(k);
        need_ += s.whole;
        for (const Part& q : s.subjects) {
            int& f = firsts_[q.subject];
            int& m = furthers_[q.subject];
            int& o = ones_[q.subject];
            const int before = std::max({f, m, o});
            saved_.push_back(o);
            f += q.first;
            m += q.further;
            o = std::max(o, q.first + q.further);
            need_ += std::max({f, m, o}) - before;
        }
        const size_t depth = chosen_.size();
        const quint64* below = running_.data() + (depth - 1) * words_;
        quint64* here = running_.data() + depth * words_;
        open_ = 0;
        for (size_t w = 0; w < words_; ++w) {
            here[w] = below[w] | s.open[w];
            open_ += std::popcount(here[w]);
        }
    }

    void undo(int k) {
        const Share& s = shares_[k];
        chosen_.pop_back();
        need_ -= s.whole;
        for (auto q = s.subjects.rbegin(); q != s.subjects.rend(); ++q) {
            int& f = firsts_[q->subject];
            int& m = furthers_[q->subject];
            int& o = ones_[q->subject];
            const int before = std::max({f, m, o});
            f -= q->first;
            m -= q->further;
            o = saved_.back();
            saved_.pop_back();
            need_ += std::max({f, m, o}) - before;
        }
        const quint64* here = running_.data() + chosen_.size() * words_;
        open_ = 0;
        for (size_t w = 0; w < words_; ++w) open_ += std::popcount(here[w]);
    }

    bool better(int excess, int size) const {
        if (excess < floor_) return false;
        if (!best_.found()) return true;
        const int bestSize = static_cast<int>(best_.teachers.size());
        return excess > best_.excess() || (excess == best_.excess() && size < bestSize);
    }

    void consider() {
        const int size = static_cast<int>(chosen_.size());
        if (size < fewest_ || !better(need_ - open_, size)) return;
        best_.group = group_;
        best_.need = need_;
        best_.open = open_;
        best_.teachers.clear();
        for (const int k : chosen_) best_.teachers.push_back(shares_[k].teacher);
        std::sort(best_.teachers.begin(), best_.teachers.end());
    }

    // The sets that grow the current one by teachers from position `from` on. A set grown by r more teachers
    // needs at most their lessons more and has no fewer open slots; the teachers come by falling lessons, so
    // once that bound cannot beat the best, no later teacher can either.
    void walk(int from) {
        const int size = static_cast<int>(chosen_.size()), r = most_ - size;
        const int openNow = size == 0 ? 0 : open_;
        for (int k = from; k < teachers(); ++k) {
            const int bound = need_ + nextLessons(k, r) - openNow;
            if (!better(bound, size + 1)) break;
            if (*budget_ <= 0) return;
            --*budget_;
            add(k);
            consider();
            if (r > 1 && k + 1 < teachers() && better(need_ + nextLessons(k + 1, r - 1) - open_, size + 2)) walk(k + 1);
            undo(k);
        }
    }

    size_t words_;
    std::vector<Share> shares_;
    std::vector<int> totals_;  // from position k on, all the teachers' lessons
    std::vector<int> firsts_, furthers_, ones_, saved_;
    std::vector<quint64> running_;  // the union of the open slots at each depth of the walk
    std::vector<int> chosen_;
    int need_ = 0, open_ = 0;
    int group_ = 0, fewest_ = 1, most_ = 0, floor_ = 0;
    qint64* budget_ = nullptr;
    Builder::Crowd best_;
};

QString joinedTeachers(const std::vector<int>& teachers, const WorkData& d) {
    QStringList names;
    for (const int p : teachers) names << GetNaim(ListTeachers, d.TeacherIDP[p]).toString();
    return names.join(QStringLiteral(", "));
}

}  // namespace

Builder::Crowd Builder::crowdOf(const WorkData& d, int g, int fewest, int most, int floor, qint64& budget) const {
    TeacherSets sets(d, geo_.CycleSlots, g);
    return sets.worst(g, fewest, most, floor, budget);
}

QString Builder::crowdText(const WorkData& d, const Crowd& c) const {
    const bool one = c.teachers.size() == 1;
    return QStringLiteral("для ") + Term(QStringLiteral("группы")) + u' ' +
           GetNaim(ListGroups, d.GroupIDG[c.group]).toString() + u' ' +
           Term(one ? QStringLiteral("с преподавателем") : QStringLiteral("с преподавателями")) + u' ' +
           joinedTeachers(c.teachers, d) + QStringLiteral(" в нагрузке установлено ") + Counted(c.need, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) + u' ' +
           weeks_ +
           QStringLiteral(", которые не могут проходить одновременно, а группа и ") +
           Term(one ? QStringLiteral("этот преподаватель") : QStringLiteral("хотя бы один из этих преподавателей")) +
           QStringLiteral(" свободны только в ") +
           Counted(c.open, QStringLiteral("занятии"), QStringLiteral("занятиях"), QStringLiteral("занятиях")) + u'.';
}

namespace {
const QString kWhy = QStringLiteral(
    "Занятия всей группы, занятия первой подгруппы и занятия подгрупп одного предмета у одного преподавателя не могут "
    "проходить одновременно: каждое из них занимает свое время, в которое свободны и группа, и преподаватель.");
}

bool Builder::teacherSetsFit() {
    int refused = 0;
    for (int g = 1; g <= d_.GroupCount; ++g) {
        qint64 budget = std::numeric_limits<qint64>::max();
        const Crowd c = crowdOf(d_, g, 2, kSetTeachers, 1, budget);
        if (!c.found()) continue;
        if (++refused > 10) continue;  // the first ten name the cause; the rest would only repeat it
        QString text = crowdText(d_, c);
        text[0] = text[0].toUpper();
        line(text);
    }
    if (refused == 0) return true;
    if (refused > 10)
        line(QStringLiteral("Еще ") +
             Counted(refused - 10, QStringLiteral("группа не укладывается"), QStringLiteral("группы не укладываются"),
                     QStringLiteral("групп не укладываются")) +
             QStringLiteral(" вместе со своими преподавателями так же."));
    line(Term(kWhy));
    return false;
}

void Builder::StopReport() {
    const WorkData& d = start_ ? *start_ : d_;
    // A proof first: a set of any number of a group's teachers that cannot fit. Before the search the sets were
    // only of a few teachers; the rest is gone over now, as far as the budget goes.
    Crowd proof;
    qint64 budget = kStopBudget;
    for (int g = 1; g <= d.GroupCount && budget > 0; ++g) {
        const Crowd c = crowdOf(d, g, 1, d.TeacherCount, proof.found() ? proof.excess() + 1 : 1, budget);
        if (c.found()) proof = c;
    }
    if (proof.found())
        line(QStringLiteral("Полного расписания не существует, как показывает подсчет по группе вместе с ее ") +
             Term(QStringLiteral("преподавателями")) + QStringLiteral(": ") + crowdText(d, proof));
    else
        line(QStringLiteral("Полное расписание за отведенное время не найдено; подсчеты занятий и свободного времени "
                            "групп и ") +
             Term(QStringLiteral("преподавателей")) + QStringLiteral(" не показывают, что его не существует."));
    // The rows with the least room: a group's rows with a few of its teachers (or with all of them), or one
    // teacher's rows in all his groups, whose lessons need the most of the slots open to them.
    Crowd tight = proof;
    for (int g = 1; g <= d.GroupCount && !proof.found(); ++g) {
        qint64 unlimited = std::numeric_limits<qint64>::max();
        const Crowd c = crowdOf(d, g, 1, kSetTeachers, tight.found() ? tight.excess() : kNoFloor, unlimited);
        if (c.found() && (!tight.found() || c.excess() > tight.excess() ||
                          (c.excess() == tight.excess() && c.teachers.size() < tight.teachers.size())))
            tight = c;
    }
    int teacherNeed = 0, teacherOpen = 0, teacher = 0;
    for (int p = 1; p <= d.TeacherCount && !proof.found(); ++p) {
        int need = 0;
        for (int k = 1; k <= d.TeacherItems(p, 0); ++k) {
            const int x = d.TeacherItems(p, k);
            if (d.Items(ItemGroup, x) > 0) need += std::max(d.Items(ItemLeft, x), 0);
        }
        const int open = d.TeacherAhead(p, 1);
        if (need > 0 && (teacher == 0 || need - open > teacherNeed - teacherOpen))
            teacher = p, teacherNeed = need, teacherOpen = open;
    }
    const bool byTeacher = teacher > 0 && (!tight.found() || teacherNeed - teacherOpen > tight.excess());
    if (!byTeacher && !tight.found()) return;
    QStringList rows;
    for (int x = 1; x <= d.ItemCount; ++x) {
        const int left = d.Items(ItemLeft, x), g = d.Items(ItemGroup, x), p = d.Items(ItemTeacher, x);
        if (left <= 0 || g <= 0) continue;
        if (byTeacher ? p != teacher
                      : g != tight.group || !std::binary_search(tight.teachers.begin(), tight.teachers.end(), p))
            continue;
        const int sub = d.Items(ItemSubgroup, x);
        rows << GetNaim(ListGroups, d.GroupIDG[g]).toString() +
                    (sub > 0 ? QStringLiteral(" (") + QString::number(sub) + QStringLiteral(" подгр.)") : QString()) +
                    QStringLiteral(", ") + GetNaim(ListSubjects, d.Items(ItemSubject, x)).toString() +
                    QStringLiteral(", ") + GetNaim(ListTeachers, d.TeacherIDP[p]).toString() + QStringLiteral(" - ") +
                    Counted(left, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) + u'.';
    }
    if (byTeacher)
        line(QStringLiteral("Меньше всего свободного времени у строк нагрузки ") +
             Term(QStringLiteral("преподавателя")) + u' ' + GetNaim(ListTeachers, d.TeacherIDP[teacher]).toString() +
             QStringLiteral(": ") + Counted(teacherNeed, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) + QStringLiteral(" на ") +
             Counted(teacherOpen, QStringLiteral("свободное"), QStringLiteral("свободных"), QStringLiteral("свободных")) +
             u':');
    else
        line(QStringLiteral("Меньше всего свободного времени у строк нагрузки ") + Term(QStringLiteral("группы")) +
             u' ' + GetNaim(ListGroups, d.GroupIDG[tight.group]).toString() + u' ' +
             Term(tight.teachers.size() == 1 ? QStringLiteral("с преподавателем")
                                             : QStringLiteral("с преподавателями")) +
             u' ' + joinedTeachers(tight.teachers, d) + QStringLiteral(": ") + Counted(tight.need, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
             QStringLiteral(", которые не могут проходить одновременно, на ") +
             Counted(tight.open, QStringLiteral("свободное"), QStringLiteral("свободных"), QStringLiteral("свободных")) +
             u':');
    constexpr int kNamed = 30;
    for (qsizetype k = 0; k < rows.size() && k < kNamed; ++k) line(rows[k]);
    if (rows.size() > kNamed)
        line(QStringLiteral("И еще ") +
             Counted(rows.size() - kNamed, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк")) +
             QStringLiteral(" нагрузки."));
}

}  // namespace planner
