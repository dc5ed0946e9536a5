#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csHouseController;
class csHouseHeroController;

/// Hands the nine village jobs to idle town heroes: a hero's grade names its jobs, a job opens
/// with its stage, one hero works a job at a time, and a job with no runs left today is skipped.
class csArbeitController : public eng::Component {
public:
    eng::Ref<csHouseController> mHouseControler;

    /// The jobs a grade may take, in the order they are tried.
    static std::vector<int> JobsForGrade(const std::string& grade);
    /// The job row's cell; "" when the row or column is missing.
    static std::string JobCell(int job, const std::string& column);
    /// The job's stage is cleared (or it needs none).
    static bool JobOpen(int job);

    /// An idle hero with a job record looks for a job of its grade.
    void CheckArbeit(csHouseHeroController& hero);
    /// `CheckArbeit` for every town hero, in list order.
    void RefreshArbeit(const std::vector<eng::Ref<eng::SceneObject>>& heroes);
    void Check(const std::string& grade, csHouseHeroController& hero);

private:
    /// Some town hero shows the job.
    bool Busy(int job) const;
};
