// The interface's shared controls, view patterns and effects.
//
// Animation: animate with `m` from "motion/react-m" inside `MotionFeatures` (or use
// `Entrance`) rather than `motion` from "motion/react"; the latter pulls the whole animation
// library into the bundle a second time. Layout animations (`layout`, `layoutId`) are not
// loaded.
export { cn } from "./cn";
export { MotionFeatures } from "./motion-features";
export { Button, BUTTON_SIZES, BUTTON_VARIANTS } from "./button";
export type { ButtonProps, ButtonSize, ButtonVariant } from "./button";
export { Spinner } from "./spinner";
export { Input } from "./input";
export { Label } from "./label";
export { Modal } from "./modal";
export type { ModalProps } from "./modal";
export { Tabs } from "./tabs";
export type { TabItem, TabsProps } from "./tabs";
export { FieldLabel } from "./field-label";
export type { FieldLabelProps } from "./field-label";
export { CheckBoxRow, FIELD_CLASSES, SelectField, TextAreaField } from "./form-fields";
export type { CheckBoxRowProps } from "./form-fields";
export { LoadingSpinner } from "./loading-spinner";
export type { LoadingSpinnerProps } from "./loading-spinner";
export { EmptyState } from "./empty-state";
export type { EmptyStateProps } from "./empty-state";
export { Entrance } from "./entrance";
export type { EntranceProps } from "./entrance";
export { PageScaffold } from "./page-scaffold";
export type { PageScaffoldProps } from "./page-scaffold";
export { MouseEnterProvider, TiltBody, TiltContainer, TiltLayer, tiltRotation, useMouseEnter } from "./tilt";
export type { TiltBodyProps, TiltContainerProps, TiltLayerProps } from "./tilt";
export { DEFAULT_SPOTLIGHT_COLOR, SpotlightCard, SpotlightPanel } from "./spotlight";
export type { SpotlightCardProps } from "./spotlight";
export { BorderBeam } from "./border-beam";
export type { BorderBeamProps } from "./border-beam";
export { TextReveal } from "./text-reveal";
export type { TextRevealProps } from "./text-reveal";
export { FeatureGrid, FeatureTile } from "./feature-grid";
export type { FeatureTileProps } from "./feature-grid";
