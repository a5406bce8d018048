// Ids of the strings in resources/strings.inc that the code names.
#pragma once

#ifndef RC_INVOKED
namespace zov {
constexpr unsigned kStrConduitName = 1;
// Messages of the conduit log.
constexpr unsigned kStrOrganizerFull = 3312;
constexpr unsigned kStrRemotePurgeFailed = 3316;
constexpr unsigned kStrRemoteMoveFailed = 3320;
constexpr unsigned kStrRemoteTooManyCategories = 3323;
constexpr unsigned kStrRemoteCategoryDeleted = 3325;
constexpr unsigned kStrDoubleModify = 3328;
constexpr unsigned kStrModifyDelete = 3334;
constexpr unsigned kStrRemoteClearFlagsFailed = 3348;
constexpr unsigned kStrFatalError = 3362;
constexpr unsigned kStrLocalPurgeFailed = 3363;
constexpr unsigned kStrLocalSaveFailed = 3364;
constexpr unsigned kStrLocalClearFlagsFailed = 3365;
constexpr unsigned kStrRemoteCloseFailed = 3366;
constexpr unsigned kStrLocalCloseFailed = 3367;
constexpr unsigned kStrLocalCategoryDeleted = 3368;
constexpr unsigned kStrLocalMoveFailed = 3369;
constexpr unsigned kStrLocalTooManyCategories = 3370;
constexpr unsigned kStrDatabaseLong = 3371;
constexpr unsigned kStrDatabaseShort = 3372;
constexpr unsigned kStrLocalCreateFailed = 3373;
constexpr unsigned kStrRemoteCreateFailed = 3374;
constexpr unsigned kStrLocalAddFailed = 3375;
constexpr unsigned kStrRemoteAddFailed = 3376;
constexpr unsigned kStrLocalReadFailed = 3377;
constexpr unsigned kStrRemoteReadFailed = 3378;
// Descriptions of a record.
constexpr unsigned kStrRecordId = 3379;
constexpr unsigned kStrRecordIndex = 3380;
constexpr unsigned kStrCurrentSettings = 8004;
constexpr unsigned kStrActionReport = 8005;
constexpr unsigned kStrActionToHandheld = 8006;
constexpr unsigned kStrActionToDesktop = 8007;
constexpr unsigned kStrActionNothing = 8008;
constexpr unsigned kStrActionGroup = 8009;
// The report's log entry for a report that could not be written.
constexpr unsigned kStrCannotWriteReport = 8010;
}  // namespace zov
#endif
